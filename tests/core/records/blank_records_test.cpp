/*
 * Checks how filled-in blanks turn into fixed-width dBase records and back, and that the field
 * tables agree with those records. The three record tests compare every byte written, then convert
 * the record back and look at the members. The descriptor test walks each table beside the
 * expected positions and reads the header of an empty file made from it. The last test feeds small
 * tables, good and bad, to the check that a layout has no gaps and fits its struct.
 */
#include "core/records/blank_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/records/blank_fields.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"

namespace {

// Counts bytes, not letters, and cuts a text longer than n as well as filling up a shorter one.
std::string Pad(std::string_view text, std::size_t n) {
  std::string s(text);
  s.resize(n, ' ');
  return s;
}

// Fills the rest of the field with NULs rather than spaces, so the spaces expected in the records
// must come from the conversion. A text of N bytes or more leaves no terminating NUL.
template <std::size_t N>
void Set(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N));
}

// The fixed date matters because the century of a two-digit year is chosen against today.
class BlankRecords : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(headless::Script()); }  // today is 13.12.26
};

TEST_F(BlankRecords, YampolskyRecordByteForByte) {
  zor::YampolskyBlank blank;
  Set(blank.fullName, "Петрова Анна Ивановна"_cp);
  Set(blank.birthDate, "05.03.91");
  Set(blank.fillDate, "13.12.26");
  blank.sex = 'w';
  Set(blank.answers, "+-+ -");  // the rest not answered
  // Starting from question marks shows up any byte the conversion fails to write. The same is done
  // for the other two records.
  std::string record(zor::yampolsky_record::kSize, '?');
  zor::BlankToRecord(blank, record.data());
  // The leading space is the dBase flag of a record that is not deleted. The lengths add up to 1 +
  // 40 + 8 + 8 + 1 + 257 = 315 bytes.
  EXPECT_EQ(record, " " + Pad("Петрова Анна Ивановна"_cp, 40) + "19910305" + "20261213" + "w" +
                        Pad("+-+ -", 257));

  zor::YampolskyBlank back;
  zor::RecordToBlank(record.data(), back);
  // The name comes back with its padding, at the full 40 characters, and is not trimmed.
  EXPECT_EQ(std::string(back.fullName), Pad("Петрова Анна Ивановна"_cp, 40));
  EXPECT_STREQ(back.birthDate, "05.03.91");
  EXPECT_STREQ(back.fillDate, "13.12.26");
  EXPECT_EQ(back.sex, 'w');
  EXPECT_EQ(std::string(back.answers), Pad("+-+ -", 257));
}

TEST_F(BlankRecords, LearyRecordByteForByte) {
  zor::LearyBlank blank;
  blank.ratingKind = '1';
  Set(blank.raterName, "Сидоров П. П."_cp);
  Set(blank.ratedName, "Сидорова Е. А."_cp);
  Set(blank.birthDate, "31.12.99");
  Set(blank.fillDate, "01.01.00");
  blank.sex = 'm';
  std::memset(blank.answers, '-', sizeof blank.answers);
  blank.answers[0] = '+';
  // The last answer is left blank to show that a space at the very end of the record survives.
  blank.answers[127] = ' ';
  std::string record(zor::leary_record::kSize, '?');
  zor::BlankToRecord(blank, record.data());
  const std::string answers = "+" + std::string(126, '-') + " ";
  EXPECT_EQ(record, " 1" + Pad("Сидоров П. П."_cp, 40) + Pad("Сидорова Е. А."_cp, 40) + "19991231" +
                        "20000101" + "m" + answers);

  zor::LearyBlank back;
  zor::RecordToBlank(record.data(), back);
  EXPECT_EQ(back.ratingKind, '1');
  EXPECT_EQ(std::string(back.ratedName), Pad("Сидорова Е. А."_cp, 40));
  EXPECT_STREQ(back.birthDate, "31.12.99");
  EXPECT_STREQ(back.fillDate, "01.01.00");
  // The length is given, so the comparison does not depend on a NUL after the 128 answers.
  EXPECT_EQ(std::string(back.answers, 128), answers);

  zor::LearyScores scores;
  // Exactly the 128 answers, with no room for a terminator; the other values go into the scores.
  char out[128];
  zor::RecordToLearyScores(record.data(), scores, out);
  EXPECT_EQ(scores.ratingKind, '1');
  EXPECT_EQ(std::string(scores.raterName), Pad("Сидоров П. П."_cp, 40));
  EXPECT_EQ(std::string(scores.ratedName), Pad("Сидорова Е. А."_cp, 40));
  EXPECT_STREQ(scores.birthDate, "31.12.99");
  EXPECT_STREQ(scores.fillDate, "01.01.00");
  EXPECT_EQ(scores.sex, 'm');
  EXPECT_EQ(std::string(out, 128), answers);
}

TEST_F(BlankRecords, LuscherRecordByteForByte) {
  zor::LuscherBlank blank;
  Set(blank.fullName, "Ким Олег"_cp);
  Set(blank.birthDate, "  .  .  ");
  Set(blank.fillDate, "13.12.26");
  blank.sex = 'm';
  std::memcpy(blank.cardOrder, "34251607", 8);
  std::string record(zor::luscher_record::kSize, '?');
  zor::BlankToRecord(blank, record.data());
  // A birth date left blank is stored blank, as dBase stores an empty date.
  EXPECT_EQ(record, " " + Pad("Ким Олег"_cp, 40) + "        " + "20261213" + "m" + "34251607");

  record[0] = '*';  // converted whatever the flag
  // The card order starts at byte 58 (1 + 40 + 8 + 8 + 1), so byte 60 is its third card: "34"
  // stays and the six places after it become spaces.
  record[60] = '\0';
  zor::LuscherBlank back;
  zor::RecordToBlank(record.data(), back);
  EXPECT_STREQ(back.birthDate, "  .  .  ");
  EXPECT_EQ(std::string(back.cardOrder, 8), "34      ");  // a NUL ends the copy
}

TEST_F(BlankRecords, DatesTakeTheCenturyByTheYear) {
  struct Case {
    const char* text;
    const char* stored;
  };
  // With today in 2026, the year 26 is still taken as 2026, but 27 would lie ahead and becomes
  // 1927.
  const Case cases[] = {
      {"13.12.26", "20261213"},  // filled today
      {"01.01.00", "20000101"},
      {"31.12.27", "19271231"},
      {"05.03.91", "19910305"},
  };
  for (const Case& c : cases) {
    zor::LuscherBlank blank;
    Set(blank.fillDate, c.text);
    char record[zor::luscher_record::kSize];
    zor::BlankToRecord(blank, record);
    EXPECT_EQ(std::string(record + zor::luscher_record::kFillDate, 8), c.stored) << c.text;
    zor::RecordToBlank(record, blank);
    EXPECT_STREQ(blank.fillDate, c.text);
  }
}

// The descriptors of the shipped files describe the record positions in order, with the
// dates as dBase dates and no character field above 254 bytes.
TEST(BlankFields, DescriptorsCoverTheRecordPositions) {
  struct Expected {
    std::size_t at;
    std::size_t width;
    char type;
  };
  namespace y = zor::yampolsky_record;
  namespace l = zor::leary_record;
  namespace u = zor::luscher_record;
  // The expected positions come from the constants the conversion uses, so the table and the
  // record code cannot drift apart unnoticed. The 257 Yampolsky answers are split into 128 and
  // 129.
  struct Case {
    const char* file;
    std::span<const zor::DbfField> fields;
    std::size_t size;
    std::vector<Expected> positions;
  };
  const Case cases[] = {
      {"tyatest",
       zor::kYampolskyFields,
       y::kSize,
       {{y::kFullName, 40, 'C'},
        {y::kBirthDate, 8, 'D'},
        {y::kFillDate, 8, 'D'},
        {y::kSex, 1, 'C'},
        {y::kAnswers, 128, 'C'},
        {y::kAnswers + 128, 129, 'C'}}},
      {"lyrtest",
       zor::kLearyFields,
       l::kSize,
       {{l::kRatingKind, 1, 'C'},
        {l::kRaterName, 40, 'C'},
        {l::kRatedName, 40, 'C'},
        {l::kBirthDate, 8, 'D'},
        {l::kFillDate, 8, 'D'},
        {l::kSex, 1, 'C'},
        {l::kAnswers, 128, 'C'}}},
      {"lustest",
       zor::kLuscherFields,
       u::kSize,
       {{u::kFullName, 40, 'C'},
        {u::kBirthDate, 8, 'D'},
        {u::kFillDate, 8, 'D'},
        {u::kSex, 1, 'C'},
        {u::kCardOrder, 8, 'C'}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.fields.size(), c.positions.size()) << c.file;
    // Byte 0 is the deletion flag, which has no descriptor, so the first field starts at 1.
    std::size_t at = 1;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      EXPECT_EQ(at, c.positions[i].at) << c.file << " " << c.fields[i].name;
      EXPECT_EQ(c.fields[i].length, c.positions[i].width) << c.file << " " << c.fields[i].name;
      EXPECT_EQ(c.fields[i].type, c.positions[i].type) << c.file << " " << c.fields[i].name;
      // A dBase descriptor has 11 bytes for the name, the last of them for the NUL.
      EXPECT_LE(std::strlen(c.fields[i].name), 10u);
      at += c.fields[i].length;
    }
    EXPECT_EQ(at, c.size) << c.file;

    const std::string file = zor::MakeEmptyDbf(c.fields, 2026, 12, 13);
    // 32 bytes of file header, 32 for each field and one closing 0x0D. Six fields give 32 * 7 + 1
    // = 225, and the end mark 0x1A makes the empty file 226 bytes long.
    const std::size_t headerLength = 32 * (c.fields.size() + 1) + 1;
    ASSERT_EQ(file.size(), headerLength + 1) << c.file;
    EXPECT_EQ(file[0], 0x03);
    // The year is stored as years since 1900, so 2026 is 126.
    EXPECT_EQ(file[1], 126);
    // Both lengths are stored low byte first. The casts matter where char is signed: the low byte
    // 225 would otherwise become negative and spoil the sum.
    EXPECT_EQ(static_cast<std::uint8_t>(file[8]) | static_cast<std::uint8_t>(file[9]) << 8,
              static_cast<int>(headerLength));
    EXPECT_EQ(static_cast<std::uint8_t>(file[10]) | static_cast<std::uint8_t>(file[11]) << 8,
              static_cast<int>(c.size));
    EXPECT_EQ(file[29], 0x26) << c.file;  // code page 866
    EXPECT_EQ(file[headerLength - 1], 0x0D);
    EXPECT_EQ(file[headerLength], 0x1A);
  }
}

TEST_F(BlankRecords, TheYampolskyAnswersAreOneFieldOverTheirTwoDbaseFields) {
  std::string record(zor::yampolsky_record::kSize, '+');
  record[zor::yampolsky_record::kAnswers + 100] = '\0';  // in the first of the two
  zor::YampolskyBlank blank;
  zor::RecordToBlank(record.data(), blank);
  // The NUL ends the answers as a whole, not just the first field: 100 marks stay, and the other
  // 157 places, including all 129 of the second field, become spaces.
  EXPECT_EQ(std::string(blank.answers), std::string(100, '+') + std::string(157, ' '));
}

// A small struct for the layout check: the name has room for four characters and a NUL.
struct Sample {
  char name[5] = {};
  char flag = ' ';
};

TEST(RecordLayout, FieldsFollowEachOtherAndFitTheirMembers) {
  using zor::FieldForm;
  using zor::RecordField;
  constexpr RecordField<Sample> kGood[] = {
      {1, 4, "NAME", FieldForm::kText, zor::BytesOf<&Sample::name>},
      {5, 1, "FLAG", FieldForm::kChar, zor::BytesOf<&Sample::flag>},
  };
  // Two fields may share one member when they follow each other. Their widths, 2 + 3, fill all
  // five bytes, since marks leave no place for a NUL here.
  constexpr RecordField<Sample> kGoingOn[] = {
      {1, 2, "NAME1", FieldForm::kMarks, zor::BytesOf<&Sample::name>},
      {3, 3, "NAME2", FieldForm::kMarks, zor::BytesOf<&Sample::name>},
  };
  // NAME ends before byte 5 but FLAG starts at 6, so byte 5 belongs to no field.
  constexpr RecordField<Sample> kGap[] = {
      {1, 4, "NAME", FieldForm::kText, zor::BytesOf<&Sample::name>},
      {6, 1, "FLAG", FieldForm::kChar, zor::BytesOf<&Sample::flag>},
  };
  // Three characters do not fill the four the member holds beside its NUL.
  constexpr RecordField<Sample> kNarrow[] = {
      {1, 3, "NAME", FieldForm::kText, zor::BytesOf<&Sample::name>},
  };
  // Two bytes are too many for a member of a single char.
  constexpr RecordField<Sample> kWide[] = {
      {1, 4, "NAME", FieldForm::kText, zor::BytesOf<&Sample::name>},
      {5, 2, "FLAG", FieldForm::kChar, zor::BytesOf<&Sample::flag>},
  };
  EXPECT_TRUE(zor::Covers(kGood));
  // The size counts the flag byte too: 1 + 4 + 1.
  EXPECT_EQ(zor::RecordSize(kGood), 6u);
  EXPECT_TRUE(zor::Covers(kGoingOn));
  EXPECT_EQ(zor::MemberWidth(kGoingOn, 0), 5u);
  EXPECT_FALSE(zor::Covers(kGap));
  EXPECT_FALSE(zor::Covers(kNarrow));
  EXPECT_FALSE(zor::Covers(kWide));
}

}  // namespace
