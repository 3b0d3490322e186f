// The blanks of the three tests in memory, the record handed to the Leary scoring, and their
// database records: fixed byte positions, the deletion flag first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/records/record_layout.h"
#include "core/records/test_kind.h"

namespace zor {

inline constexpr std::size_t kNameWidth = 40;
inline constexpr std::size_t kDateWidth = 8;
inline constexpr std::size_t kYampolskyQuestions = 257;
inline constexpr std::size_t kLearyStatements = 128;
inline constexpr std::size_t kLuscherCards = 8;

struct YampolskyBlank {
  char fullName[kNameWidth + 1] = {};
  char birthDate[kDateWidth + 1] = {};
  char fillDate[kDateWidth + 1] = {};
  char sex = 'm';                              // 'm' male, 'w' female
  char answers[kYampolskyQuestions + 1] = {};  // '+', '-' or ' ' per question
};

struct LearyBlank {
  char ratingKind = '0';  // '0' real rating, '1' rating of the ideal
  char raterName[kNameWidth + 1] = {};
  char ratedName[kNameWidth + 1] = {};
  char birthDate[kDateWidth + 1] = {};
  char fillDate[kDateWidth + 1] = {};
  char sex = 'm';
  char answers[kLearyStatements] = {};
};

struct LuscherBlank {
  char fullName[kNameWidth + 1] = {};
  char birthDate[kDateWidth + 1] = {};
  char fillDate[kDateWidth + 1] = {};
  char sex = 'm';
  char cardOrder[kLuscherCards] = {};  // colour digits '0'-'7' in the order chosen
};

// The personal fields come from the blank operations, the rest from the Leary scoring.
struct LearyScores {
  char ratingKind = '0';
  char raterName[kNameWidth + 1] = {};  // "Группа товарищей" for a group result
  char ratedName[kNameWidth + 1] = {};
  char birthDate[kDateWidth + 1] = {};
  char fillDate[kDateWidth + 1] = {};
  char sex = 'm';  // 'u' for a group result
  std::int16_t dominance = 0;
  std::int16_t love = 0;
  std::int16_t meanIntensity = 0;
  std::int16_t agreedCount = 0;
  std::int16_t normDominance = 0;
  std::int16_t normLove = 0;
  std::int16_t sectorCounts[16] = {};
  std::int16_t octantSums[8] = {};
  std::int16_t pointOctant = 0;
  std::int16_t adaptiveLevel = 0;
};

// The database records of the three tests, byte 0 of each the deletion flag.
// clang-format off
inline constexpr RecordField<YampolskyBlank> kYampolskyRecord[] = {
    // at  width  dBase field   form               member
    {1,    40,    "FIO",        FieldForm::kText,  BytesOf<&YampolskyBlank::fullName>},
    {41,   8,     "BIRTHDATE",  FieldForm::kDate,  BytesOf<&YampolskyBlank::birthDate>},
    {49,   8,     "FILLDATE",   FieldForm::kDate,  BytesOf<&YampolskyBlank::fillDate>},
    {57,   1,     "SEX",        FieldForm::kChar,  BytesOf<&YampolskyBlank::sex>},
    {58,   128,   "ANS001_128", FieldForm::kMarks, BytesOf<&YampolskyBlank::answers>},
    {186,  129,   "ANS129_257", FieldForm::kMarks, BytesOf<&YampolskyBlank::answers>},
};

inline constexpr RecordField<LearyBlank> kLearyRecord[] = {
    // at  width  dBase field   form               member
    {1,    1,     "KIND",       FieldForm::kChar,  BytesOf<&LearyBlank::ratingKind>},
    {2,    40,    "RATER",      FieldForm::kText,  BytesOf<&LearyBlank::raterName>},
    {42,   40,    "RATED",      FieldForm::kText,  BytesOf<&LearyBlank::ratedName>},
    {82,   8,     "BIRTHDATE",  FieldForm::kDate,  BytesOf<&LearyBlank::birthDate>},
    {90,   8,     "FILLDATE",   FieldForm::kDate,  BytesOf<&LearyBlank::fillDate>},
    {98,   1,     "SEX",        FieldForm::kChar,  BytesOf<&LearyBlank::sex>},
    {99,   128,   "ANSWERS",    FieldForm::kMarks, BytesOf<&LearyBlank::answers>},
};

inline constexpr RecordField<LuscherBlank> kLuscherRecord[] = {
    // at  width  dBase field   form               member
    {1,    40,    "FIO",        FieldForm::kText,  BytesOf<&LuscherBlank::fullName>},
    {41,   8,     "BIRTHDATE",  FieldForm::kDate,  BytesOf<&LuscherBlank::birthDate>},
    {49,   8,     "FILLDATE",   FieldForm::kDate,  BytesOf<&LuscherBlank::fillDate>},
    {57,   1,     "SEX",        FieldForm::kChar,  BytesOf<&LuscherBlank::sex>},
    {58,   8,     "CARDORDER",  FieldForm::kMarks, BytesOf<&LuscherBlank::cardOrder>},
};
// clang-format on

static_assert(Covers(kYampolskyRecord) && Covers(kLearyRecord) && Covers(kLuscherRecord));

// Record sizes and the positions of the fields inside a record, by name.
namespace yampolsky_record {
inline constexpr std::size_t kSize = RecordSize(kYampolskyRecord);
inline constexpr std::size_t kFullName =
    RecordAt(kYampolskyRecord, BytesOf<&YampolskyBlank::fullName>);
inline constexpr std::size_t kBirthDate =
    RecordAt(kYampolskyRecord, BytesOf<&YampolskyBlank::birthDate>);
inline constexpr std::size_t kFillDate =
    RecordAt(kYampolskyRecord, BytesOf<&YampolskyBlank::fillDate>);
inline constexpr std::size_t kSex = RecordAt(kYampolskyRecord, BytesOf<&YampolskyBlank::sex>);
inline constexpr std::size_t kAnswers =
    RecordAt(kYampolskyRecord, BytesOf<&YampolskyBlank::answers>);
}  // namespace yampolsky_record

namespace leary_record {
inline constexpr std::size_t kSize = RecordSize(kLearyRecord);
inline constexpr std::size_t kRatingKind = RecordAt(kLearyRecord, BytesOf<&LearyBlank::ratingKind>);
inline constexpr std::size_t kRaterName = RecordAt(kLearyRecord, BytesOf<&LearyBlank::raterName>);
inline constexpr std::size_t kRatedName = RecordAt(kLearyRecord, BytesOf<&LearyBlank::ratedName>);
inline constexpr std::size_t kBirthDate = RecordAt(kLearyRecord, BytesOf<&LearyBlank::birthDate>);
inline constexpr std::size_t kFillDate = RecordAt(kLearyRecord, BytesOf<&LearyBlank::fillDate>);
inline constexpr std::size_t kSex = RecordAt(kLearyRecord, BytesOf<&LearyBlank::sex>);
inline constexpr std::size_t kAnswers = RecordAt(kLearyRecord, BytesOf<&LearyBlank::answers>);
}  // namespace leary_record

namespace luscher_record {
inline constexpr std::size_t kSize = RecordSize(kLuscherRecord);
inline constexpr std::size_t kFullName = RecordAt(kLuscherRecord, BytesOf<&LuscherBlank::fullName>);
inline constexpr std::size_t kBirthDate =
    RecordAt(kLuscherRecord, BytesOf<&LuscherBlank::birthDate>);
inline constexpr std::size_t kFillDate = RecordAt(kLuscherRecord, BytesOf<&LuscherBlank::fillDate>);
inline constexpr std::size_t kSex = RecordAt(kLuscherRecord, BytesOf<&LuscherBlank::sex>);
inline constexpr std::size_t kCardOrder =
    RecordAt(kLuscherRecord, BytesOf<&LuscherBlank::cardOrder>);
}  // namespace luscher_record

// Blank to record: `record` holds the test's record size; the flag becomes live.
void BlankToRecord(const YampolskyBlank& blank, char* record);
void BlankToRecord(const LearyBlank& blank, char* record);
void BlankToRecord(const LuscherBlank& blank, char* record);

// Record to blank, whatever the record's deletion flag.
void RecordToBlank(const char* record, YampolskyBlank& blank);
void RecordToBlank(const char* record, LearyBlank& blank);
void RecordToBlank(const char* record, LuscherBlank& blank);

// The six personal fields of a Leary record into `scores`, and its answers.
void RecordToLearyScores(const char* record, LearyScores& scores, char answers[kLearyStatements]);

// Runs `work` on a new blank of the test's own type, and gives back what it returns.
template <typename Work>
auto WithBlankOf(TestKind test, Work&& work) {
  switch (test) {
    case TestKind::kYampolsky: {
      YampolskyBlank blank;
      return work(blank);
    }
    case TestKind::kLeary: {
      LearyBlank blank;
      return work(blank);
    }
    case TestKind::kLuscher:
      break;
  }
  LuscherBlank blank;
  return work(blank);
}

}  // namespace zor
