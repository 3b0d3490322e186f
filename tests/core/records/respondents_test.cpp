/*
 * Runs the register of respondents through adding, reading, correcting and deleting, on a real
 * dBase file in a temporary folder. The tests look at each change twice: through ReadRegister, and
 * through the raw records cut from the file, which show whether old records are really gone. Files
 * put together byte by byte stand for interrupted writes, damage and the tables of other tools.
 * The last tests set two users of one file against each other. CheckRespondent and FindDuplicates
 * are tested without a file.
 */
#include "core/records/respondents.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace core {

// GoogleTest finds this by the namespace of its argument, so it has to be in core and not in the
// unnamed namespace. Sex, group and note are not printed: two respondents that differ in those
// alone look alike in a failure message.
void PrintTo(const Respondent& r, std::ostream* out) {
  *out << pc::ToUtf8(r.surname + " " + r.name + " " + r.patronymic) << " " << r.birth << " "
       << r.id;
}

}  // namespace core

namespace {

using core::RegisterChange;
using core::RegisterDamage;
using core::Respondent;
using core::Sex;

// Leaves id and added empty, as they are before AddRespondents fills them in.
Respondent Person(std::string_view surname, std::string_view name, std::string birth,
                  Sex sex = Sex::kFemale, std::string_view group = "7Б"_cp) {
  Respondent r;
  r.surname = surname;
  r.name = name;
  r.birth = std::move(birth);
  r.sex = sex;
  r.group = group;
  return r;
}

// The fixture's three pupils, as a form gives them.
std::vector<Respondent> Pupils() {
  // The spaces around Петров are there to be trimmed by the add. The first pupil gets a patronymic
  // and a note below, so that those fields are seen to survive storing too.
  std::vector<Respondent> pupils = {
      Person("Ёлкина"_cp, "Анна"_cp, "20100305"),
      Person("  Петров "_cp, "Иван"_cp, "20091231", Sex::kMale, "7А"_cp),
      Person("Сидорова"_cp, "Мария"_cp, "20100228"),
  };
  pupils[0].patronymic = "Ивановна"_cp;
  pupils[0].note = "левша"_cp;
  return pupils;
}

// A file of the register's head and the records, its count as given (the records' by
// default), with or without the end marker.
std::string RegisterBytes(const std::vector<std::string>& records, int count = -1) {
  std::string bytes = zor::MakeEmptyDbf(core::kRegisterFields, 2026, 12, 13);
  // The empty table already ends with the end marker. It comes off so that the records follow the
  // header directly, and goes back on after the last of them.
  bytes.pop_back();
  for (const std::string& r : records) {
    bytes += r;
  }
  bytes += static_cast<char>(zor::kDbfEndMarker);
  const auto n = static_cast<std::uint32_t>(count < 0 ? records.size() : count);
  // A dBase header keeps its record count in the four bytes from offset 4, lowest byte first. The
  // copy takes the bytes as they lie in memory, so it relies on a little-endian machine.
  std::memcpy(bytes.data() + 4, &n, 4);
  return bytes;
}

// Gives each test a temporary folder of its own, in which no register exists until the test makes
// one. path_ is built from folder_ and has to be declared after it, since members are initialised
// in the order of declaration.
class RegisterTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(headless::Script{}); }  // 2026-12-13

  // The fixture stored; the pupils as stored come back.
  std::vector<Respondent> Stored() {
    std::vector<Respondent> pupils = Pupils();
    // The add changes the vector it is given: identities, dates and trimmed names are written
    // back. The vector returned is thus what a later read should give.
    const core::RegisterOutcome added = core::AddRespondents(path_, pupils, nullptr);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(added.result, RegisterChange::kDone);
    EXPECT_EQ(added.added, 3u);
    return pupils;
  }
  core::Register Read() { return core::ReadRegister(path_, nullptr); }
  std::vector<std::string> Records() {
    const std::string bytes = testsupport::ReadFile(path_);
    std::vector<std::string> records;
    // Steps through whole records, so the end marker and a record cut short are left out. Deletion
    // flags are not looked at: a record merely flagged would still be counted, which is how the
    // tests can tell that a change has packed the file.
    for (std::size_t at = core::kRegisterLayout.headerLength;
         at + core::kRegisterLayout.recordLength <= bytes.size();
         at += core::kRegisterLayout.recordLength) {
      records.push_back(bytes.substr(at, core::kRegisterLayout.recordLength));
    }
    return records;
  }

  const testsupport::TempFolder folder_{"register.test."};
  const std::string path_ = folder_.Prefix() + core::kRegisterFileName;
};

TEST_F(RegisterTest, AnAddMakesTheTableAndGivesEachRespondentAnIdentityAndTheDate) {
  const std::vector<Respondent> stored = Stored();
  std::set<std::string> ids;
  for (const Respondent& r : stored) {
    EXPECT_EQ(r.id.size(), 36u);
    // Counted from 0, position 14 is the first character of the third group, where a UUID keeps
    // its version.
    EXPECT_EQ(r.id[14], '4') << r.id;  // a version 4 UUID
    EXPECT_EQ(r.added, "20261213");
    ids.insert(r.id);
  }
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(stored[1].surname, "Петров"_cp);  // trimmed
  const core::Register reg = Read();
  EXPECT_EQ(reg.result, core::RegisterRead::kRead);
  EXPECT_EQ(reg.damage, RegisterDamage::kNone);
  EXPECT_EQ(reg.respondents, stored);
  const std::string bytes = testsupport::ReadFile(path_);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[zor::kDbfCodePageByte]), zor::kDbfCodePage866);
  // The count of 3, lowest byte first. The length 4 is given because the string would otherwise
  // end at its first zero byte.
  EXPECT_EQ(bytes.substr(0, 32).substr(4, 4), std::string("\x03\x00\x00\x00", 4));
  EXPECT_EQ(bytes.back(), static_cast<char>(zor::kDbfEndMarker));
  // Sex as vt3 stores it, the dates as dBase ones.
  const std::string first = Records()[0];
  // The offset passes the deletion flag (1), the identity (36) and three names of 30 each (90),
  // which makes 127. The nine bytes there are the eight digits of the birth and one byte for the
  // sex.
  EXPECT_EQ(first.substr(1 + 36 + 90, 9), "20100305\x86");
  // Stops the test on a null result, which the next line would dereference.
  ASSERT_NE(core::FindRespondent(reg, stored[2].id), nullptr);
  EXPECT_EQ(core::FindRespondent(reg, stored[2].id)->name, "Мария"_cp);
  EXPECT_EQ(core::FindRespondent(reg, "no such"), nullptr);
}

TEST_F(RegisterTest, AMissingRegisterIsEmptyAndOnlyAnAddMakesIt) {
  EXPECT_EQ(Read().result, core::RegisterRead::kMissing);
  Respondent someone = Pupils()[0];
  someone.id = "00000000-0000-4000-8000-000000000000";
  // Changing someone who cannot be there is answered with kNotFound, the same as in a register
  // that exists, and leaves no empty file behind.
  EXPECT_EQ(core::CorrectRespondent(path_, someone, nullptr).result, RegisterChange::kNotFound);
  EXPECT_EQ(core::DeleteRespondent(path_, someone.id, nullptr).result, RegisterChange::kNotFound);
  EXPECT_FALSE(std::filesystem::exists(path_));
  // An empty surname. The respondents are checked before the table is made, so a refused first add
  // leaves no file either.
  std::vector<Respondent> bad = {Person(""_cp, "Анна"_cp, "20100305")};
  EXPECT_EQ(core::AddRespondents(path_, bad, nullptr).result, RegisterChange::kInvalid);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST(RespondentCheck, RefusesWhatTheTableCannotHoldOrNoCalendarHas) {
  using core::FieldProblem;
  using core::RespondentField;
  // Each case spoils one respondent who is otherwise valid, and an empty FieldCheck means that no
  // problem was found. The lengths are tried on both sides of the limit: a surname of 30 passes
  // and one of 31 does not.
  struct Case {
    const char* what;
    void (*change)(Respondent&);
    core::FieldCheck expected;
  };
  const Case cases[] = {
      {"whole", [](Respondent&) {}, {}},
      {"no surname",
       [](Respondent& r) { r.surname = "   "; },
       {FieldProblem::kEmpty, RespondentField::kSurname}},
      {"no name",
       [](Respondent& r) { r.name.clear(); },
       {FieldProblem::kEmpty, RespondentField::kName}},
      {"no patronymic", [](Respondent& r) { r.patronymic.clear(); }, {}},
      {"surname of 30", [](Respondent& r) { r.surname.assign(30, 'x'); }, {}},
      {"surname of 31",
       [](Respondent& r) { r.surname.assign(31, 'x'); },
       {FieldProblem::kTooLong, RespondentField::kSurname}},
      {"group of 21",
       [](Respondent& r) { r.group.assign(21, 'x'); },
       {FieldProblem::kTooLong, RespondentField::kGroup}},
      {"tab in a patronymic",
       [](Respondent& r) { r.patronymic = "a\tb"; },
       {FieldProblem::kControlCode, RespondentField::kPatronymic}},
      {"30 February",
       [](Respondent& r) { r.birth = "20100230"; },
       {FieldProblem::kBadDate, RespondentField::kBirth}},
      {"29 February of a leap year", [](Respondent& r) { r.birth = "20080229"; }, {}},
      {"today", [](Respondent& r) { r.birth = "20261213"; }, {}},
      {"tomorrow",
       [](Respondent& r) { r.birth = "20261214"; },
       {FieldProblem::kBadDate, RespondentField::kBirth}},
      {"before 1900",
       [](Respondent& r) { r.birth = "18991231"; },
       {FieldProblem::kBadDate, RespondentField::kBirth}},
      {"no date",
       [](Respondent& r) { r.birth = "        "; },
       {FieldProblem::kBadDate, RespondentField::kBirth}},
      {"the names before the date",
       [](Respondent& r) { r.birth.clear(), r.name.clear(); },
       {FieldProblem::kEmpty, RespondentField::kName}},
  };
  // Today is handed in as an argument, so this test needs no scripted clock: 20261213 passes as a
  // birth and 20261214 does not. One problem is reported at a time, and in the last case, where
  // both are missing, it is the name and not the date.
  for (const Case& c : cases) {
    Respondent r = Person("Ким"_cp, "Олег"_cp, "20000101");
    c.change(r);
    EXPECT_EQ(core::CheckRespondent(r, "20261213"), c.expected) << c.what;
  }
}

TEST(RespondentDuplicates, TheSamePersonWhateverTheCaseAndYo) {
  // The first two match although sex and group differ in the second. Each of the others misses by
  // one thing: the day of birth, the first name, the surname.
  const std::vector<Respondent> entries = {
      Person("Ёлкина"_cp, "Анна"_cp, "20100305"),
      Person("ЕЛКИНА"_cp, "анна"_cp, "20100305", Sex::kMale, "8А"_cp),
      Person("Елкина"_cp, "Анна"_cp, "20100306"),
      Person("Елкина"_cp, "Анастасия"_cp, "20100305"),
      Person("Ёлкин"_cp, "Анна"_cp, "20100305"),
  };
  // The space after the name is ignored in the comparison as well.
  const Respondent candidate = Person("ёлкина"_cp, "АННА "_cp, "20100305");
  EXPECT_EQ(core::FindDuplicates(entries, candidate), (std::vector<std::size_t>{0, 1}));
  // An entry is no duplicate of itself, as when it is corrected.
  std::vector<Respondent> self = {candidate};
  // Surname, name and birth are equal here, so the shared identity alone keeps the entry from
  // being reported.
  self[0].id = "x";
  Respondent corrected = candidate;
  corrected.id = "x";
  EXPECT_TRUE(core::FindDuplicates(self, corrected).empty());
}

TEST_F(RegisterTest, ACorrectionKeepsTheIdentityAndTheDateAddedAndPacks) {
  const std::vector<Respondent> stored = Stored();
  // Moves the clock on by 86,400,000 milliseconds, to 2026-12-14. A correction that stamped its
  // own date would now store 20261214 and fail the comparison with the first date.
  headless::Install(headless::Script{}.After(86'400'000));  // a day later
  Respondent corrected = stored[1];
  corrected.surname = "Петровский"_cp;
  corrected.added = "19990101";  // not the caller's to change
  ASSERT_EQ(core::CorrectRespondent(path_, corrected, nullptr).result, RegisterChange::kDone);
  // Puts the true date back into the expected value, since the correction is to ignore the one
  // passed in.
  corrected.added = stored[1].added;
  const core::Register reg = Read();
  // The corrected record stands last in the file.
  EXPECT_EQ(reg.respondents, (std::vector<Respondent>{stored[0], stored[2], corrected}));
  EXPECT_EQ(Records().size(), 3u);  // packed: the old record gone
  EXPECT_TRUE(std::filesystem::exists(folder_.Prefix() + "respondents.bak"));
  // A birth in the future: a correction goes through the same checks as an add.
  corrected.birth = "20300101";
  EXPECT_EQ(core::CorrectRespondent(path_, corrected, nullptr).result, RegisterChange::kInvalid);
  corrected = stored[1];
  // Changes one hexadecimal digit, so the identity is still well formed but belongs to no one.
  corrected.id[0] = corrected.id[0] == 'a' ? 'b' : 'a';
  EXPECT_EQ(core::CorrectRespondent(path_, corrected, nullptr).result, RegisterChange::kNotFound);
  // The two refused corrections have left the register as it was.
  EXPECT_EQ(Read().respondents, reg.respondents);
}

TEST_F(RegisterTest, ADeletionFlagsAndPacks) {
  const std::vector<Respondent> stored = Stored();
  ASSERT_EQ(core::DeleteRespondent(path_, stored[0].id, nullptr).result, RegisterChange::kDone);
  EXPECT_EQ(Read().respondents, (std::vector<Respondent>{stored[1], stored[2]}));
  EXPECT_EQ(Records().size(), 2u);
  // The first deletion removed the record, so a second one for the same identity finds nothing.
  EXPECT_EQ(core::DeleteRespondent(path_, stored[0].id, nullptr).result, RegisterChange::kNotFound);
}

TEST_F(RegisterTest, ACorrectionStoppedBeforeItsFlagLeavesTheLaterRecordCounting) {
  const std::vector<Respondent> stored = Stored();
  // Keeps the identity of the first pupil, which is what makes the two records versions of one
  // person.
  Respondent later = stored[0];
  later.name = "Анечка"_cp;
  std::vector<std::string> records = Records();
  records.push_back(core::EncodeRespondent(later));
  // The append went in, its count was not written yet.
  testsupport::WriteFile(path_, RegisterBytes(records, 3));
  // Four records lie in the file while the header says three. The fourth is read all the same, and
  // as it shares its identity with the first, the later one counts. It is reported in the place of
  // the first record, not at the end.
  core::Register reg = Read();
  EXPECT_EQ(reg.damage, RegisterDamage::kNone);
  EXPECT_EQ(reg.respondents, (std::vector<Respondent>{later, stored[1], stored[2]}));
  // A change goes on from there: the deletion takes both records.
  ASSERT_EQ(core::DeleteRespondent(path_, later.id, nullptr).result, RegisterChange::kDone);
  EXPECT_EQ(Read().respondents, (std::vector<Respondent>{stored[1], stored[2]}));
  // Had the deletion taken just the later record, the older one would have come back to life under
  // the same identity.
  EXPECT_EQ(Records().size(), 2u);
}

// Another tool's table of the same people: NOTE wider and before the names, a field of its own.
std::string OtherToolsTable(const std::vector<Respondent>& people) {
  static constexpr zor::DbfField kFields[] = {
      {"RESP_ID", 'C', 36},    {"NOTE", 'C', 80},     {"SURNAME", 'C', 30}, {"NAME", 'C', 30},
      {"PATRONYMIC", 'C', 30}, {"BIRTHDATE", 'D', 8}, {"SEX", 'C', 1},      {"GROUP_NAME", 'C', 20},
      {"ADDED", 'D', 8},       {"MARK", 'N', 3},
  };
  std::string bytes = zor::MakeEmptyDbf(kFields, 2026, 12, 13);
  bytes.pop_back();
  for (const Respondent& r : people) {
    // Our own record is cut up and put together in the other order. Its first 37 bytes are the
    // flag and the identity; the next 119 are the names, birth, sex and group; the last 8 are the
    // date added. Our note lies between the last two parts and is left out, as the widened one has
    // already gone in.
    const std::string ours = core::EncodeRespondent(r);
    std::string note = r.note;
    note.resize(80, ' ');
    // The final three characters fill MARK, the numeric field our register does not have.
    bytes += ours.substr(0, 37) + note + ours.substr(37, 90 + 8 + 1 + 20) +
             ours.substr(ours.size() - 8) + " 42";
  }
  const auto n = static_cast<std::uint32_t>(people.size());
  std::memcpy(bytes.data() + 4, &n, 4);
  return bytes;
}

TEST_F(RegisterTest, ADamagedRegisterIsReadAsFarAsItIsWholeAndNeverWritten) {
  const std::vector<Respondent> stored = Stored();
  const std::vector<std::string> records = Records();
  const std::string whole = testsupport::ReadFile(path_);
  std::string badId = records[1];
  // Byte 0 is the deletion flag, so this falls inside the identity, where z is no hexadecimal
  // digit.
  badId[5] = 'z';
  std::string badSex = records[2];
  // The offset is that of the sex byte: flag, identity, three names and the eight digits of the
  // birth come before it.
  badSex[1 + 36 + 90 + 8] = 'm';
  std::string otherCodePage = whole;
  otherCodePage[zor::kDbfCodePageByte] = '\x65';
  struct Case {
    const char* what;
    std::string bytes;
    RegisterDamage damage;
    std::vector<Respondent> read;
    // Record numbers counted from 1: the record spoiled at index 1 is reported as 2.
    std::vector<std::uint32_t> bad;
  };
  // What can still be understood is returned, even in full when just the code page or the field
  // layout differs. Where there is no table, or a table without its first field, the identity,
  // nothing is read and the damage is kNotATable.
  const Case cases[] = {
      {"cut in its second record",
       whole.substr(0, core::kRegisterLayout.headerLength + 300),
       RegisterDamage::kRecordsMissing,
       {stored[0]},
       {}},
      {"a count beyond its records",
       RegisterBytes(records, 4),
       RegisterDamage::kRecordsMissing,
       stored,
       {}},
      {"a record without an identity",
       RegisterBytes({records[0], badId, records[2]}),
       RegisterDamage::kBadRecords,
       {stored[0], stored[2]},
       {2}},
      {"a sex of zor's letters",
       RegisterBytes({records[0], records[1], badSex}),
       RegisterDamage::kBadRecords,
       {stored[0], stored[1]},
       {3}},
      {"a flag that is no flag",
       RegisterBytes({"?" + records[0].substr(1), records[1]}),
       RegisterDamage::kBadRecords,
       {stored[1]},
       {1}},
      {"another code page", otherCodePage, RegisterDamage::kOtherCodePage, stored, {}},
      {"another tool's fields", OtherToolsTable(stored), RegisterDamage::kOtherFields, stored, {}},
      {"no table", "Фамилия;Имя\r\n", RegisterDamage::kNotATable, {}, {}},
      {"no identities",
       zor::MakeEmptyDbf(std::span(core::kRegisterFields).subspan(1), 2026, 12, 13),
       RegisterDamage::kNotATable,
       {},
       {}},
  };
  for (const Case& c : cases) {
    testsupport::WriteFile(path_, c.bytes);
    const core::Register reg = Read();
    EXPECT_EQ(reg.result, core::RegisterRead::kRead) << c.what;
    EXPECT_EQ(reg.damage, c.damage) << c.what;
    EXPECT_EQ(reg.respondents, c.read) << c.what;
    EXPECT_EQ(reg.badRecords, c.bad) << c.what;
    std::vector<Respondent> more = {Person("Новая"_cp, "Ученица"_cp, "20100101")};
    // Reading is lenient but writing is not: each of the three changes is refused, even for
    // stored[0], whose record is whole in several of the cases.
    const core::RegisterOutcome add = core::AddRespondents(path_, more, nullptr);
    EXPECT_EQ(add.result, RegisterChange::kDamaged) << c.what;
    EXPECT_EQ(add.damage, c.damage) << c.what;
    EXPECT_EQ(core::CorrectRespondent(path_, stored[0], nullptr).result, RegisterChange::kDamaged)
        << c.what;
    EXPECT_EQ(core::DeleteRespondent(path_, stored[0].id, nullptr).result, RegisterChange::kDamaged)
        << c.what;
    // Compares the whole file, so a change that touched just the header before giving up would be
    // caught as well.
    EXPECT_EQ(testsupport::ReadFile(path_), c.bytes) << c.what;
  }
}

// Another station holds the register past the patience of this one, whose user will not wait.
TEST_F(RegisterTest, AStationThatWillNotWaitChangesAndReadsNothing) {
  const std::vector<Respondent> stored = Stored();
  const std::string before = testsupport::ReadFile(path_);
  // A second handle on the same file plays the other station. The hold taken through it lasts
  // until DbfEndHold below and covers all the calls in between.
  zor::DbfTable other;
  ASSERT_EQ(zor::DbfOpen(path_, core::kRegisterLayout, zor::DbfAccess::kReadWrite, other),
            zor::DbfOpenResult::kOk);
  ASSERT_EQ(zor::DbfHoldForChange(other), zor::DbfHold::kHeld);
  // Asked whether to go on waiting; false gives up, and the call then returns kBusy.
  const core::RegisterWaitOn notWaiting = [](const zor::DbfTable&) { return false; };
  std::vector<Respondent> more = {Person("Новая"_cp, "Ученица"_cp, "20100101")};
  EXPECT_EQ(core::AddRespondents(path_, more, notWaiting).result, RegisterChange::kBusy);
  // No identity was handed out by the add that failed, so the same vector can be given to the add
  // at the end of the test.
  EXPECT_TRUE(more[0].id.empty());
  EXPECT_EQ(core::DeleteRespondent(path_, stored[0].id, notWaiting).result, RegisterChange::kBusy);
  // Reading is shut out by the hold too, so no one sees a change half made.
  EXPECT_EQ(core::ReadRegister(path_, notWaiting).result, core::RegisterRead::kBusy);
  EXPECT_EQ(testsupport::ReadFile(path_), before);
  zor::DbfEndHold(other);
  zor::DbfClose(other);
  EXPECT_EQ(core::AddRespondents(path_, more, notWaiting).result, RegisterChange::kDone);
}

// Two stations adding at once: each add waits for the other's lock, and every respondent of
// both is stored once under an identity of its own.
TEST_F(RegisterTest, TwoStationsAddingAtOnceLoseNoOne) {
  constexpr int kEach = 15;
  // Returns 0 or 1 so that the child can pass the result on as its exit status. Surname and letter
  // together make each person unique: Kid or Dad with a to o.
  const auto addAll = [&](std::string_view surname) {
    for (int i = 0; i < kEach; ++i) {
      std::vector<Respondent> one = {
          Person(surname, std::string(1, static_cast<char>('a' + i)), "20100101")};
      if (core::AddRespondents(path_, one, nullptr).result != RegisterChange::kDone) return 1;
    }
    return 0;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it runs no destructors and none of the remaining tests;
  // those belong to the parent.
  if (child == 0) {
    ::_exit(addAll("Kid"));
  }
  EXPECT_EQ(addAll("Dad"), 0);
  int status = 0;
  // Waits for the child to finish, so that the read below sees the adds of both.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const core::Register reg = Read();
  EXPECT_EQ(reg.damage, RegisterDamage::kNone);
  ASSERT_EQ(reg.respondents.size(), 2u * kEach);
  std::set<std::string> ids;
  std::set<std::string> people;
  for (const Respondent& r : reg.respondents) {
    ids.insert(r.id);
    people.insert(r.surname + r.name);
  }
  // A forked child starts with a copy of the parent's memory. Random state carried over from
  // before the fork would give both processes the same identities, and the set would then hold
  // fewer than 30.
  EXPECT_EQ(ids.size(), 2u * kEach);
  EXPECT_EQ(people.size(), 2u * kEach);
  // Had both stations appended at the same place, one record would have overwritten the other and
  // fewer than 30 would be left.
  EXPECT_EQ(Records().size(), 2u * kEach);
}

}  // namespace
