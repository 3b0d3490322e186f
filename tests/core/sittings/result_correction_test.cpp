/*
 * Checks that new respondent data is carried into results already stored, first on single records
 * and then in a table on disk. CorrectedRecord is compared with a record built afresh for the new
 * person, and its output is also what the table tests expect CorrectStoredResult to leave. That
 * call is run from several states of an unfinished correction and then repeated to show that it
 * settles. The last test writes a correction journal and replays its bytes, whole and cut short.
 */
#include "core/sittings/result_correction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/records/blank_records.h"
#include "core/records/companion_items.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "core/sittings/kmt_results.h"
#include "platform/base/cp866.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using core::SittingTest;

core::Respondent Person(std::string_view surname, std::string_view patronymic,
                        std::string_view birth, core::Sex sex) {
  core::Respondent r;
  r.surname = pc::ToCp866(surname);
  r.name = "Анна"_cp;
  r.patronymic = pc::ToCp866(patronymic);
  r.birth = birth;
  r.sex = sex;
  r.group = "7Б"_cp;
  return r;
}

// From kWas to kNow a patronymic appears while surname, birth date and sex change. kNoBirth has
// neither patronymic nor birth date, so it covers the empty fields.
const core::Respondent kWas = Person("Иванова", "", "20100101", core::Sex::kMale);
const core::Respondent kNow = Person("Сидорова", "Петровна", "20091231", core::Sex::kFemale);
const core::Respondent kNoBirth = Person("Сидорова", "", "", core::Sex::kFemale);

// Fills what the zor blanks share and encodes the blank. The buffer is larger than a Luscher
// record and starts as spaces; callers cut it to their own record size. The birth date is written
// over the encoded record, so it has to be exactly kDateWidth long to keep the later fields in
// place, and an empty one leaves the field as encoded.
template <typename Blank>
std::string ZorRecord(Blank& blank, std::size_t birthAt, const core::Respondent& who) {
  std::strcpy(blank.fillDate, "13.12.26");
  blank.sex = who.sex == core::Sex::kFemale ? 'w' : 'm';
  std::string record(zor::RecordSize(zor::kLuscherRecord) + 1024, ' ');
  zor::BlankToRecord(blank, record.data());
  if (!who.birth.empty()) {
    record.replace(birthAt, zor::kDateWidth, who.birth);
  }
  return record;
}

// The record each program stores for `who` with the same answers, built from its own blank.
std::string StoredFor(SittingTest test, const core::Respondent& who, std::int16_t vt3Year) {
  const std::string name = who.patronymic.empty()
                               ? who.surname + " " + who.name
                               : who.surname + " " + who.name + " " + who.patronymic;
  switch (test) {
    case SittingTest::kYampolsky: {
      zor::YampolskyBlank blank;
      std::strcpy(blank.fullName, name.c_str());
      std::memset(blank.answers, '+', zor::kYampolskyQuestions);
      return ZorRecord(blank, zor::yampolsky_record::kBirthDate, who)
          .substr(0, zor::yampolsky_record::kSize);
    }
    case SittingTest::kLeary: {
      zor::LearyBlank blank;
      blank.ratingKind = '1';
      std::strcpy(blank.raterName, name.c_str());
      std::strcpy(blank.ratedName, name.c_str());
      std::memset(blank.answers, '-', zor::kLearyStatements);
      return ZorRecord(blank, zor::leary_record::kBirthDate, who)
          .substr(0, zor::leary_record::kSize);
    }
    case SittingTest::kLuscher: {
      zor::LuscherBlank blank;
      std::strcpy(blank.fullName, name.c_str());
      std::memcpy(blank.cardOrder, "76543210", zor::kLuscherCards);
      return ZorRecord(blank, zor::luscher_record::kBirthDate, who)
          .substr(0, zor::luscher_record::kSize);
    }
    case SittingTest::kVt3: {
      vt3::TestRun run;
      // The year counts from 1900: 110 goes with the birth year 2010 of kWas, and 109 with the
      // 2009 of kNow.
      run.respondent = {who.surname,
                        who.name,
                        who.patronymic,
                        std::string("ЗАВОД"_cp),
                        who.sex == core::Sex::kFemale ? vt3::kFemale : vt3::kMale,
                        vt3Year};
      run.scores = {15, 7, 2};
      return vt3::EncodeResultRecord(run);
    }
    case SittingTest::kKmt:
      break;
  }
  kmt::StoredResult result{
      name, who.birth, "20261213", who.sex == core::Sex::kFemale ? 'w' : 'm', {}};
  result.answers.fill(kmt::Answer::kYes);
  return kmt::EncodeResultRecord(result);
}

// Each test's record corrected is the record its program stores for the new data: the name in
// every name field, the birth date, the sex; the answers, scores, fill date, the Leary rating's
// kind and vt3's workplace as they were. Without a birth date zor's field is blank, and vt3
// keeps its year.
TEST(ResultCorrection, TheRecordIsTheOneItsProgramStoresForTheNewData) {
  for (const SittingTest test : {SittingTest::kYampolsky, SittingTest::kLeary,
                                 SittingTest::kLuscher, SittingTest::kVt3, SittingTest::kKmt}) {
    const std::string was = StoredFor(test, kWas, 110);
    EXPECT_EQ(core::CorrectedRecord(test, was, kNow), StoredFor(test, kNow, 109))
        << static_cast<int>(test);
    EXPECT_EQ(core::CorrectedRecord(test, was, kNoBirth), StoredFor(test, kNoBirth, 110))
        << static_cast<int>(test);
  }
  // A record whose scores cannot be read back is not rewritten.
  std::string broken = StoredFor(SittingTest::kKmt, kWas, 0);
  // Sixteen yes answers score 32, which is held in the record's last two bytes, so this turns the
  // score into 3x.
  broken.back() = 'x';
  EXPECT_FALSE(core::CorrectedRecord(SittingTest::kKmt, broken, kNow));
}

// Group and note do not count, so changing them calls for no rewriting of results. The patronymic
// added afterwards is part of the stored name and does count.
TEST(ResultCorrection, OnlyTheDataTheResultsHoldCount) {
  EXPECT_TRUE(core::ChangesResults(kWas, kNow));
  core::Respondent other = kWas;
  other.group = "8А"_cp;
  other.note = "note";
  EXPECT_FALSE(core::ChangesResults(kWas, other));
  other.patronymic = "Ивановна"_cp;
  EXPECT_TRUE(core::ChangesResults(kWas, other));
}

// Holds two stored results: companions_ keeps their rows, old_ is the first record as it was and
// target_ what it has to become. Records and Companions open and close a handle of their own, so
// they leave no table open when Correct runs.
class StoredCorrection : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < 2; ++i) {
      core::BlankCompanion c;
      c.id = core::NewBlankId();
      c.started = 1798000000 + static_cast<std::int64_t>(i);
      c.finished = c.started + 90;
      c.station = "room-12";
      c.items = {{1, 'Y', 800, 1, false}, {2, 'N', 900, 0, true}};
      companions_.push_back(c);
      // Both records are byte for byte the same, so only the identity in the companion row can
      // tell which of them is to be corrected.
      kmt::StoredResult result{"", "", "20261213", 'm', {}};
      result.answers.fill(kmt::Answer::kYes);
      ASSERT_EQ(kmt::AppendResult(kmt::kResultsFileName, result, c, nullptr).result,
                zor::TableAppend::kStored);
    }
    old_ = Records().front();
    target_ = *core::CorrectedRecord(SittingTest::kKmt, old_, kNow);
  }
  static std::vector<std::string> Records() {
    zor::DbfTable table;
    std::vector<std::string> records;
    EXPECT_EQ(zor::DbfOpen(kmt::kResultsFileName, kmt::kResultLayout, zor::DbfAccess::kRead, table),
              zor::DbfOpenResult::kOk);
    for (std::uint32_t n = 0; n < zor::DbfRecordsHeld(table); ++n) {
      std::string record(kmt::kResultLayout.recordLength, ' ');
      zor::DbfReadRecord(table, record.data(), n);
      records.push_back(record);
    }
    zor::DbfClose(table);
    return records;
  }
  static std::vector<std::optional<core::BlankCompanion>> Companions() {
    zor::DbfTable table;
    zor::DbfOpen(kmt::kResultsFileName, kmt::kResultLayout, zor::DbfAccess::kRead, table);
    std::vector<std::optional<core::BlankCompanion>> all = core::ReadCompanions(table);
    // The item rows are fetched separately by identity while the table is open, so that each
    // companion can be compared whole with the one in companions_.
    for (auto& c : all) {
      if (c) c->items = core::ReadItems(table, c->id);
    }
    zor::DbfClose(table);
    return all;
  }
  core::ResultCorrect Correct() const {
    return core::CorrectStoredResult(kmt::kResultsFileName, kmt::kResultLayout,
                                     {SittingTest::kKmt, companions_[0].id, old_}, kNow, nullptr);
  }

  testsupport::WorkInTempFolder folder_{"correction-"};
  std::vector<core::BlankCompanion> companions_;
  std::string old_, target_;
};

// The state a stop inside one blank's correction leaves, made by hand.
enum class Left { kNothing, kAppended, kAppendedWithRow, kOldFlagged };

// From each state a stop can leave, the correction ends with the other blank first as it was
// and the corrected record after it, under the blank's identity, times and answers' rows; once
// corrected, a second correction changes no byte.
TEST_F(StoredCorrection, EndsWithOneCorrectedRecordFromWhereverAStopLeftIt) {
  for (const Left left :
       {Left::kNothing, Left::kAppended, Left::kAppendedWithRow, Left::kOldFlagged}) {
    // Each later round starts from a fresh table. The results and both companion files are
    // removed, and companions_ is emptied because SetUp appends to it and companions_[0] has to be
    // the new first blank.
    if (left != Left::kNothing) {
      std::filesystem::remove(kmt::kResultsFileName);
      std::filesystem::remove(core::CompanionBlanksPath(kmt::kResultsFileName));
      std::filesystem::remove(zor::DbfSiblingName(kmt::kResultsFileName, "_items.dbf"));
      companions_.clear();
      SetUp();
    }
    const std::string other = Records()[1];
    if (left != Left::kNothing) {
      zor::DbfTable table;
      ASSERT_EQ(zor::DbfOpen(kmt::kResultsFileName, kmt::kResultLayout, zor::DbfAccess::kReadWrite,
                             table),
                zor::DbfOpenResult::kOk);
      ASSERT_EQ(zor::DbfHoldForChange(table), zor::DbfHold::kHeld);
      // The states build on each other: first the new record, then its companion row, then the
      // deletion mark on the old record.
      ASSERT_EQ(zor::DbfAppendRecord(table, target_.data()), 0);
      if (left != Left::kAppended) {
        // The item rows are already stored under this identity, so the row is appended without
        // them to avoid storing them twice. The new record's number is 2, as the table held
        // records 0 and 1 before.
        core::BlankCompanion row = companions_[0];
        row.items.clear();
        ASSERT_TRUE(core::AppendCompanion(table, 2, target_, row));
      }
      if (left == Left::kOldFlagged) {
        ASSERT_EQ(zor::DbfMarkDeleted(table, 0), 0);
      }
      zor::DbfEndHold(table);
      zor::DbfClose(table);
    }
    ASSERT_EQ(Correct(), core::ResultCorrect::kCorrected) << static_cast<int>(left);
    // The list is compared whole, so the old record must be gone from the file and not just
    // flagged, and the corrected one must be there once.
    EXPECT_EQ(Records(), (std::vector<std::string>{other, target_})) << static_cast<int>(left);
    const auto companions = Companions();
    ASSERT_EQ(companions.size(), 2U);
    EXPECT_EQ(companions[0], companions_[1]);
    ASSERT_TRUE(companions[1]);
    core::BlankCompanion corrected = *companions[1];
    // For kNothing and kAppended the correction writes the row itself and sets corrected. A row
    // already there, made above with 0, is kept as it is. The field is then cleared so that the
    // rest can be compared with the original row.
    EXPECT_EQ(corrected.corrected != 0, left != Left::kAppendedWithRow && left != Left::kOldFlagged)
        << static_cast<int>(left);
    corrected.corrected = 0;
    EXPECT_EQ(corrected, companions_[0]) << static_cast<int>(left);

    const std::string bytes =
        testsupport::ReadFile(kmt::kResultsFileName) +
        testsupport::ReadFile(core::CompanionBlanksPath(kmt::kResultsFileName));
    // Correct still passes old_, which is no longer in the table. A blank that already holds the
    // new data has to count as corrected, not as absent.
    EXPECT_EQ(Correct(), core::ResultCorrect::kCorrected);
    EXPECT_EQ(testsupport::ReadFile(kmt::kResultsFileName) +
                  testsupport::ReadFile(core::CompanionBlanksPath(kmt::kResultsFileName)),
              bytes);
  }
}

// In the first call old_ is still in the table, so a record that matches is not enough without the
// identity. A results file that does not exist gives the same answer as an unknown blank.
TEST_F(StoredCorrection, ABlankNoLongerStoredIsAbsent) {
  EXPECT_EQ(core::CorrectStoredResult(kmt::kResultsFileName, kmt::kResultLayout,
                                      {SittingTest::kKmt, core::NewBlankId(), old_}, kNow, nullptr),
            core::ResultCorrect::kAbsent);
  EXPECT_EQ(core::CorrectStoredResult("missing.dbf", kmt::kResultLayout,
                                      {SittingTest::kKmt, companions_[0].id, old_}, kNow, nullptr),
            core::ResultCorrect::kAbsent);
  EXPECT_EQ(Records().front(), old_);
}

core::PendingCorrection Replay(const std::string& bytes, core::JournalCheck& check) {
  core::PendingCorrection c;
  std::size_t whole = 0;
  check = core::ReplayCorrectionJournal(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, c, whole);
  return c;
}

// The journal gives back the respondent's new data, the blanks and those done; a record cut
// short by a stop is not taken.
TEST(CorrectionJournal, GivesBackTheDataTheBlanksAndThoseDone) {
  testsupport::WorkInTempFolder folder{"correction-journal-"};
  core::PendingCorrection c{kNow,
                            {{SittingTest::kLeary, core::NewBlankId(), "L record"},
                             {SittingTest::kVt3, core::NewBlankId(), "V record"},
                             {SittingTest::kKmt, core::NewBlankId(), "K record"}},
                            {}};
  c.who.id = core::NewBlankId();
  core::Journal journal;
  ASSERT_TRUE(core::BeginCorrectionJournal(c, journal));
  // Blanks count from 0, so index 1 is the vt3 blank and done comes back as false, true, false.
  ASSERT_TRUE(core::RecordCorrected(journal, 1));
  const std::string path = journal.log.path;
  core::CloseJournal(journal);
  const std::string bytes = testsupport::ReadFile(path);
  core::JournalCheck check = core::JournalCheck::kUnknown;
  const core::PendingCorrection back = Replay(bytes, check);
  EXPECT_EQ(check, core::JournalCheck::kRun);
  EXPECT_EQ(back.who.id, c.who.id);
  EXPECT_EQ(back.who.surname, kNow.surname);
  EXPECT_EQ(back.who.patronymic, kNow.patronymic);
  EXPECT_EQ(back.who.birth, kNow.birth);
  EXPECT_EQ(back.who.sex, kNow.sex);
  EXPECT_EQ(back.blanks, c.blanks);
  EXPECT_EQ(back.done, (std::vector<bool>{false, true, false}));

  // Two bytes off the end spoil the last record, which is the mark for blank 1. The blanks
  // therefore all come back, but none of them as done.
  const core::PendingCorrection cut = Replay(bytes.substr(0, bytes.size() - 2), check);
  EXPECT_EQ(check, core::JournalCheck::kRun);
  EXPECT_EQ(cut.blanks, c.blanks);
  EXPECT_EQ(cut.done, (std::vector<bool>{false, false, false}));
}

}  // namespace
