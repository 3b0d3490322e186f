/*
 * Drives zor's delete, correct, analyse and add operations with scripted keys on a headless
 * screen, then checks what the user was shown and what the database file holds. The usual test
 * writes records with WriteDatabase into a temporary folder, calls Start with a script, runs an
 * operation and searches the screens that the tick handler gathered. Start installs its own tick
 * handler, so a test that watches with another one must set it afterwards. Failures come from
 * replaced file operations, altered headers, small disks, or a second station that acts from the
 * tick handler.
 */
#include "zor/operations/blank_operations.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/screen.h"

namespace {

using pc::key::Ascii;
using pc::key::kDown;
using pc::key::kEnd;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kIns;

using zortest::KeepScreen;
using zortest::Screens;
using zortest::Seen;

// The records differ only by name, which is how StoredNames tells them apart. The name is copied
// as it stands, so it must fit its field and be plain ASCII or already CP866. The buffer starts as
// spaces; a space in the first byte marks a live record, an asterisk a deleted one.
std::string YampolskyRecord(const char* name) {
  zor::YampolskyBlank blank;
  std::strcpy(blank.fullName, name);
  std::strcpy(blank.birthDate, "05.03.91");
  std::strcpy(blank.fillDate, "13.12.26");
  std::memset(blank.answers, '+', zor::kYampolskyQuestions);
  std::string record(zor::yampolsky_record::kSize, ' ');
  zor::BlankToRecord(blank, record.data());
  return record;
}

// The order is copied by length, not up to a terminator, so it must hold at least kLuscherCards
// characters, one digit for each card in the order chosen.
std::string LuscherRecord(const char* name, const char* order) {
  zor::LuscherBlank blank;
  std::strcpy(blank.fullName, name);
  std::strcpy(blank.birthDate, "05.03.91");
  std::strcpy(blank.fillDate, "13.12.26");
  std::memcpy(blank.cardOrder, order, zor::kLuscherCards);
  std::string record(zor::luscher_record::kSize, ' ');
  zor::BlankToRecord(blank, record.data());
  return record;
}

// The names in UTF-8.
std::string LearyRecord(char kind, const std::string& rater, const std::string& rated, char sex) {
  zor::LearyBlank blank;
  blank.ratingKind = kind;
  std::strcpy(blank.raterName, pc::ToCp866(rater).c_str());
  std::strcpy(blank.ratedName, pc::ToCp866(rated).c_str());
  std::strcpy(blank.birthDate, "05.03.91");
  // An empty date, not an absent one: the list shows these eight spaces as "  .  .  ", which the
  // tests of the Leary line expect.
  std::strcpy(blank.fillDate, "        ");
  blank.sex = sex;
  std::memset(blank.answers, '-', zor::kLearyStatements);
  std::string record(zor::leary_record::kSize, ' ');
  zor::BlankToRecord(blank, record.data());
  return record;
}

// A database file of the test holding the records.
void WriteDatabase(zor::TestKind test, std::span<const std::string> records) {
  // The fields start as Yampolsky's and are replaced for the other two kinds. They must agree with
  // the layout that BlankDatabaseOf gives for the same kind, since the file made from them is
  // opened with that layout below. A further kind would need its own branch.
  std::span<const zor::DbfField> fields = zor::kYampolskyFields;
  if (test == zor::TestKind::kLeary) {
    fields = zor::kLearyFields;
  } else if (test == zor::TestKind::kLuscher) {
    fields = zor::kLuscherFields;
  }
  const zor::BlankDatabase db = zor::BlankDatabaseOf(test);
  const std::string bytes = zor::MakeEmptyDbf(fields, 2026, 12, 13);
  // Writes a new empty file over the one an earlier case may have left, so that a loop over cases
  // starts each from the same records.
  testsupport::WriteFile(db.fileName, bytes);
  zor::DbfTable table;
  // A failed ASSERT leaves only this helper; the test that called it goes on, with its failure
  // recorded.
  ASSERT_EQ(zor::DbfOpen(db.fileName, db.layout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  for (const std::string& r : records) {
    ASSERT_EQ(zor::DbfAppendRecord(table, r.data()), 0);
  }
  zor::DbfClose(table);
}

// The Lüscher records the file holds now: name and card order.
std::vector<std::string> StoredCards() {
  // Gives entries such as "Anna 76543210". The deletion flag is not looked at, so a record flagged
  // but not packed away would be listed like a live one; StoredNames shows the difference.
  const zor::BlankDatabase db = zor::BlankDatabaseOf(zor::TestKind::kLuscher);
  zor::DbfTable table;
  std::vector<std::string> stored;
  EXPECT_EQ(zor::DbfOpen(db.fileName, db.layout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  std::string record(db.layout.recordLength, ' ');
  for (std::uint32_t i = 0; i < table.header.recordCount; ++i) {
    EXPECT_EQ(zor::DbfReadRecord(table, record.data(), i), 0);
    // Byte 0 of a record is its deletion flag, so the name begins at byte 1. Twelve characters are
    // enough for the short names used here.
    std::string name = record.substr(1, 12);
    // For a name of spaces only, the search gives npos, npos + 1 is 0, and the whole string is
    // erased.
    name.erase(name.find_last_not_of(' ') + 1);
    stored.push_back(name + " " + record.substr(zor::luscher_record::kCardOrder, 8));
  }
  zor::DbfClose(table);
  return stored;
}

// The names of the records the file holds now, in order, with their deletion flags.
std::vector<std::string> StoredNames(zor::TestKind test) {
  const zor::BlankDatabase db = zor::BlankDatabaseOf(test);
  zor::DbfTable table;
  std::vector<std::string> names;
  if (zor::DbfOpen(db.fileName, db.layout, zor::DbfAccess::kReadWrite, table) !=
      zor::DbfOpenResult::kOk) {
    // An empty list can therefore mean an empty file or one that did not open; no failure is
    // recorded in the second case.
    return names;
  }
  std::string record(db.layout.recordLength, ' ');
  for (std::uint32_t i = 0; i < table.header.recordCount; ++i) {
    EXPECT_EQ(zor::DbfReadRecord(table, record.data(), i), 0);
    std::string name = record.substr(1, 12);
    name.erase(name.find_last_not_of(' ') + 1);
    // A record that is flagged but still in the file appears as "*Anna", so a test can tell
    // flagging from packing.
    names.push_back(record[0] == '*' ? "*" + name : name);
  }
  zor::DbfClose(table);
  return names;
}

// Gives each test a temporary working folder, where the databases are written under their plain
// names, and a headless machine. before_ keeps the screen as it was when the operation began, for
// ExpectRestored to compare with what the operation leaves behind.
class BlankOperations : public ::testing::Test {
 protected:
  // The records are dated by the clock of the machine.
  void SetUp() override { headless::Install(headless::Script()); }
  // The pattern is drawn before the snapshot, so that anything an operation fails to put back
  // stands out against it. The gathered screens are emptied before the handler is set: what Seen
  // finds then belongs to this run and not to an earlier case of the same test.
  void Start(const headless::Script& script, const headless::Options& options = {}) {
    zortest::StartScreen(script, 0, options);
    zortest::FillPattern();
    before_ = zortest::TakeSnapshot();
    Screens().clear();
    pc::SetTickHandler(KeepScreen);
  }
  void WriteYampolsky(std::initializer_list<const char*> names) {
    std::vector<std::string> records;
    for (const char* n : names) {
      records.push_back(YampolskyRecord(n));
    }
    WriteDatabase(zor::TestKind::kYampolsky, records);
  }
  // The text banks that come with the program, for the instruction and the results.
  static void UseShippedTexts() {
    // The paths end in a slash because a file name is to follow. The limit of 60 counts the
    // terminator, so at most 59 characters of folder and slash are kept. The tests call this after
    // Start.
    std::snprintf(zor::settings.lusTextPath, 60, "%s/", ZOR_TEST_WORKDIR);
    std::snprintf(zor::settings.lyrTextPath, 60, "%s/", ZOR_TEST_WORKDIR);
    std::snprintf(zor::settings.tyaTextPath, 60, "%s/", ZOR_TEST_WORKDIR);
  }
  testsupport::WorkInTempFolder folder_;
  zortest::Snapshot before_;
};

// Down moves from Anna to Boris, Enter asks about that one blank, '+' confirms and Esc leaves the
// list. The two totals, 3 and then 2, show that the list was built again after the deletion.
TEST_F(BlankOperations, DeletingWithoutMarksTakesTheBlankUnderTheCursor) {
  WriteYampolsky({"Anna", "Boris", "Vera"});
  Start(headless::Script().Keys({kDown, kEnter, Ascii('+'), kEsc}));
  EXPECT_TRUE(zor::DeleteBlanks(zor::TestKind::kYampolsky));
  EXPECT_TRUE(Seen("Будет удален ОДИН бланк (+/-) ?"));
  EXPECT_TRUE(Seen("Удаление бланков"));
  EXPECT_TRUE(Seen("Всего:   3"));
  EXPECT_TRUE(Seen("Всего:   2"));
  EXPECT_EQ(StoredNames(zor::TestKind::kYampolsky), (std::vector<std::string>{"Anna", "Vera"}));
  zortest::ExpectRestored(before_);
}

// Ins marks a line without moving the cursor, so the keys mark Anna, Boris and Gleb and leave the
// cursor on Dina. She stays in the file although Enter was pressed on her line, because marks take
// precedence over the cursor.
TEST_F(BlankOperations, DeletingMarkedBlanksIgnoresTheCursor) {
  WriteYampolsky({"Anna", "Boris", "Vera", "Gleb", "Dina"});
  Start(headless::Script().Keys(
      {kIns, kDown, kIns, kDown, kDown, kIns, kDown, kEnter, Ascii('+'), kEsc}));
  EXPECT_TRUE(zor::DeleteBlanks(zor::TestKind::kYampolsky));
  EXPECT_TRUE(Seen("Будет удалено   3 бланка (+/-) ?"));
  EXPECT_EQ(StoredNames(zor::TestKind::kYampolsky), (std::vector<std::string>{"Vera", "Dina"}));
  zortest::ExpectRestored(before_);
}

// Russian takes a different noun form for five than for two to four or for one: "5 бланков" here,
// "3 бланка" in the test above, "1 бланк" in the Leary group of one. The number stands
// right-aligned in three columns.
TEST_F(BlankOperations, TheCountOfMarkedBlanksTakesItsNounInTheRightForm) {
  WriteYampolsky({"Anna", "Boris", "Vera", "Gleb", "Dina", "Egor"});
  Start(headless::Script().Keys(
      {kIns, kDown, kIns, kDown, kIns, kDown, kIns, kDown, kIns, kEnter, Ascii('+'), kEsc}));
  EXPECT_TRUE(zor::DeleteBlanks(zor::TestKind::kYampolsky));
  EXPECT_TRUE(Seen("Будет удалено   5 бланков (+/-) ?"));
  EXPECT_EQ(StoredNames(zor::TestKind::kYampolsky), (std::vector<std::string>{"Egor"}));
  zortest::ExpectRestored(before_);
}

TEST_F(BlankOperations, DecliningADeletionKeepsTheFileAndTheMarks) {
  WriteYampolsky({"Anna", "Boris"});
  // The glimpse after the question is the list again, the mark still on the first line.
  Start(headless::Script().Keys({kIns, kEnter, Ascii('-')}).After(200).Key(kEsc));
  // The moment must fall after the '-' has closed the question and before the Esc, which
  // After(200) holds back; otherwise the glimpse would show the question or a list already gone.
  zortest::ArmGlimpse(headless::NowMs() + 350);
  EXPECT_TRUE(zor::DeleteBlanks(zor::TestKind::kYampolsky));
  EXPECT_EQ(StoredNames(zor::TestKind::kYampolsky), (std::vector<std::string>{"Anna", "Boris"}));
  // Row 11 is the first line of the list and row 12 the second. The combined cursor and mark
  // colour on Anna shows that both outlived the refusal, while Boris keeps the plain colour.
  EXPECT_EQ(zortest::GlimpseSpan(11, 17, 4), "Anna");
  EXPECT_EQ(zortest::GlimpseAttr(11, 30), zor::scheme.listCursorMarked);
  EXPECT_EQ(zortest::GlimpseAttr(12, 30), zor::scheme.listText);
  zortest::ExpectRestored(before_);
}

// The records the Yampolsky file held while a deletion question was first on the screen.
std::vector<std::string>& StoredAtQuestion() {
  // Outlives a single run, so a test must empty it before each case: WatchQuestion records the
  // file only while this is empty.
  static std::vector<std::string> stored;
  return stored;
}

// Takes the place of KeepScreen as the tick handler, so it has to call it itself; Seen would
// otherwise have no screens to search. The file is opened a second time here while the operation
// waits for its key.
void WatchQuestion() {
  KeepScreen();
  if (StoredAtQuestion().empty() && Seen("(+/-) ?")) {
    std::fflush(nullptr);  // what the file would hold if the program ended here
    StoredAtQuestion() = StoredNames(zor::TestKind::kYampolsky);
  }
}

// Covers both ways to choose, the cursor alone and two marks. Comparing the file only after the
// refusal would not be enough, since a flag set early and taken back would go unnoticed; the names
// stored at the question would show it as "*Anna".
TEST_F(BlankOperations, NothingIsFlaggedInTheFileBeforeTheDeletionIsConfirmed) {
  const headless::Script scripts[] = {
      headless::Script().Keys({kEnter, Ascii('-'), kEsc}),
      headless::Script().Keys({kIns, kDown, kIns, kEnter, Ascii('-'), kEsc}),
  };
  for (const headless::Script& script : scripts) {
    WriteYampolsky({"Anna", "Boris", "Vera"});
    Start(script);
    StoredAtQuestion().clear();
    pc::SetTickHandler(WatchQuestion);
    EXPECT_TRUE(zor::DeleteBlanks(zor::TestKind::kYampolsky));
    EXPECT_EQ(StoredAtQuestion(), (std::vector<std::string>{"Anna", "Boris", "Vera"}));
    EXPECT_EQ(StoredNames(zor::TestKind::kYampolsky),
              (std::vector<std::string>{"Anna", "Boris", "Vera"}));
    zortest::ExpectRestored(before_);
  }
}

// End puts the cursor on Vera, the third line. Once she is deleted only two lines remain, so the
// cursor has to move up to Boris. The second Enter and '+' delete him, which leaves Anna and
// proves where the cursor stood.
TEST_F(BlankOperations, AfterDeletingTheLastBlankTheCursorStandsOnTheNewLast) {
  WriteYampolsky({"Anna", "Boris", "Vera"});
  // The second Enter deletes the blank under the kept cursor.
  Start(headless::Script().Keys({kEnd, kEnter, Ascii('+'), kEnter, Ascii('+'), kEsc}));
  EXPECT_TRUE(zor::DeleteBlanks(zor::TestKind::kYampolsky));
  EXPECT_EQ(StoredNames(zor::TestKind::kYampolsky), (std::vector<std::string>{"Anna"}));
  zortest::ExpectRestored(before_);
}

// A disk that loses the records of tyatest.dbf while reporting every write as done: what it
// syncs keeps only the header.
int LoseRecords(int fd) {
  ::ftruncate(fd, zor::BlankDatabaseOf(zor::TestKind::kYampolsky).layout.headerLength);
  // The caller gets the result of the real sync, so the pack goes on as if the records had reached
  // the disk. The loss comes to light only when the list is read again.
  return ::fdatasync(fd);
}

TEST_F(BlankOperations, AListThatCannotBeRebuiltEndsTheProgram) {
  WriteYampolsky({"Anna", "Boris", "Vera"});
  zor::DbfFileOps ops = zor::RealDbfFileOps();
  ops.sync = LoseRecords;
  Start(headless::Script().Keys({kEnter, Ascii('+')}));
  zor::SetDbfFileOps(&ops);
  // The operation does not return here but ends the program, so it runs under headless::Run, which
  // hands back the exit status.
  const int status = headless::Run([] { zor::DeleteBlanks(zor::TestKind::kYampolsky); });
  // Puts the real file operations back. ops is a local of this test, so the pointer to it must not
  // stay set once the test returns.
  zor::SetDbfFileOps(nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_NE(headless::ScreenText().find("Error get string."), std::string::npos);
  EXPECT_TRUE(headless::ScriptDone());
}

// Packing that cannot create its new file, as in a folder that takes no new files.
int NoNewFiles(const char* path, int flags, mode_t mode) {
  // Only an open that may create a file is refused. Existing files still open, so the database can
  // be listed, flagged and appended to, and the failure is confined to the new file that packing
  // needs.
  if ((flags & O_CREAT) != 0) {
    errno = EACCES;
    return -1;
  }
  return zor::RealDbfFileOps().open(path, flags, mode);
}

// A deletion that cannot be packed is undone: Boris is stored without a flag. A correction is not
// undone, because its new copy is already at the end of the file. In both cases the operation
// returns true and the list stays usable until Esc.
TEST_F(BlankOperations, AFileThatCannotBePackedIsReportedAndKeepsItsBlanks) {
  struct Case {
    const char* what;
    bool (*operation)();
    headless::Script script;
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {"delete",
       [] { return zor::DeleteBlanks(zor::TestKind::kYampolsky); },
       headless::Script().Keys({kDown, kEnter, Ascii('+'), kEnter, kEsc}),
       {"Anna", "Boris", "Vera"}},
      // The form and the answers kept, the correction stored: the old blank stays beside it,
      // flagged, so that the corrected one is the only live copy; the user is told.
      {"correct",
       [] { return zor::CorrectBlank(zor::TestKind::kYampolsky); },
       headless::Script().Keys({kEnter, Ascii('+'), Ascii('-'), Ascii('+'), kEnter, kEnter, kEsc}),
       {"*Anna", "Boris", "Vera", "Anna"}},
  };
  zor::DbfFileOps ops = zor::RealDbfFileOps();
  ops.open = NoNewFiles;
  for (const Case& c : cases) {
    WriteYampolsky({"Anna", "Boris", "Vera"});
    Start(c.script);
    // Set after the database has been written and withdrawn before StoredNames opens it, so that
    // the helpers work with the real file operations.
    zor::SetDbfFileOps(&ops);
    EXPECT_TRUE(c.operation()) << c.what;
    zor::SetDbfFileOps(nullptr);
    EXPECT_TRUE(Seen("Ошибка упаковки файла с тестами (tyatest.dbf) !")) << c.what;
    EXPECT_EQ(StoredNames(zor::TestKind::kYampolsky), c.stored) << c.what;
    // Only the correction may say that the new blank is stored and the old one flagged. The case
    // is recognised by its first expected name, "*Anna".
    EXPECT_EQ(Seen("Исправленный бланк записан, старый помечен удаленным."),
              c.stored.front() == "*Anna")
        << c.what;
    EXPECT_TRUE(headless::ScriptDone()) << c.what;
    zortest::ExpectRestored(before_);
  }
}

// The first Enter asks for a deletion and gets the message, the second closes it, and Esc leaves
// the list. Nothing to delete is not a failure, so the result is true.
TEST_F(BlankOperations, EnterOnAnEmptyListHasNothingToDelete) {
  WriteYampolsky({});
  Start(headless::Script().Keys({kEnter, kEnter, kEsc}));
  EXPECT_TRUE(zor::DeleteBlanks(zor::TestKind::kYampolsky));
  EXPECT_TRUE(Seen("Простите, но удалять НЕЧЕГО! И так ничего НЕТ!"));
  EXPECT_TRUE(StoredNames(zor::TestKind::kYampolsky).empty());
  zortest::ExpectRestored(before_);
}

// Both cases stop before a list appears, so the script needs just one Enter, to close the message,
// and the result is false. The first case relies on no lustest.dbf having been written to the
// test's folder.
TEST_F(BlankOperations, OpeningFailuresEndTheOperation) {
  struct Case {
    const char* what;
    zor::TestKind test;
    std::uint32_t countedExtra;  // records the header counts beyond those in the file
    const char* message;
  };
  const Case cases[] = {
      {"no file", zor::TestKind::kLuscher, 0, "Ошибка открытия файла с тестами (lustest.dbf) !"},
      {"a count beyond the records", zor::TestKind::kYampolsky, 2,
       "Ошибка чтения из файла с тестами (tyatest.dbf) !"},
  };
  for (const Case& c : cases) {
    if (c.countedExtra > 0) {
      WriteYampolsky({"Anna"});
      std::fstream f(zor::BlankDatabaseOf(c.test).fileName,
                     std::ios::binary | std::ios::in | std::ios::out);
      // The record count of a dBASE header starts at byte 4, lowest byte first. Writing 1 + 2 = 3
      // there makes the header promise three records while the file holds one.
      f.seekp(4);
      f.put(static_cast<char>(1 + c.countedExtra));
    }
    Start(headless::Script().Key(kEnter));
    EXPECT_FALSE(zor::DeleteBlanks(c.test)) << c.what;
    EXPECT_TRUE(Seen(c.message)) << c.what;
    EXPECT_TRUE(headless::ScriptDone()) << c.what;
  }
}

// This failure is told twice, first in a window and then by the message that names the file, hence
// the two Enters. The list's title must not appear, as a list that was only partly read is not
// offered.
TEST_F(BlankOperations, AShortLearyListIsReportedInAWindowAndEndsTheOperation) {
  WriteDatabase(zor::TestKind::kLeary,
                std::vector<std::string>{LearyRecord('0', "Ким Олег", "Ким Анна", 'm')});
  {
    std::fstream f("lyrtest.dbf", std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4);
    f.put(3);  // two records more than the file holds
  }
  Start(headless::Script().Keys({kEnter, kEnter}));
  EXPECT_FALSE(zor::AnalyseBlanks(zor::TestKind::kLeary));
  EXPECT_TRUE(Seen("Error DBread !"));
  EXPECT_TRUE(Seen("Ошибка чтения из файла с тестами (lyrtest.dbf) !"));
  EXPECT_FALSE(Seen("Анализ бланков"));
  EXPECT_TRUE(headless::ScriptDone());
  zortest::ExpectRestored(before_);
}

// Each name has a cell of 25 columns. The rater's name has 39 characters, so it is cut after
// "Соколова-Вишневская Алекс", which is 19 + 1 + 5 = 25; the short one is padded to the same
// width. The last check wants the column rules drawn on lines without a blank as well.
TEST_F(BlankOperations, LearyLinesCutBothNamesUnderTheirHeading) {
  const std::string rater = "Соколова-Вишневская Александра Петровна";
  const std::string rated = "Ким Олег";
  WriteDatabase(zor::TestKind::kLeary,
                std::vector<std::string>{LearyRecord('1', rater, rated, 'w')});
  Start(headless::Script().Key(kEsc));
  EXPECT_TRUE(zor::DeleteBlanks(zor::TestKind::kLeary));
  EXPECT_TRUE(
      Seen("║  │  Фамилия И.О. кто       │  Фамилия И.О. о ком     │ДеньРож.│ДатаЗап.│Пол║"));
  EXPECT_TRUE(
      Seen("║ 1│Соколова-Вишневская Алекс│Ким Олег                 │05.03.91│  .  .  │ w ║"));
  EXPECT_TRUE(
      Seen("║  │                         │                         │        │        │   ║"));
  zortest::ExpectRestored(before_);
}

// Anna starts as 76543210. Giving back three cards leaves 76543, with 0, 1 and 2 free; each Enter
// takes the first free card, so 0 and 1 follow, and 2 is laid by itself: 76543012. The corrected
// record is appended and the old one packed away, which is why Boris now comes first.
TEST_F(BlankOperations, ACorrectedBlankMovesToTheEnd) {
  WriteDatabase(zor::TestKind::kLuscher,
                std::vector<std::string>{LuscherRecord("Anna", "76543210"),
                                         LuscherRecord("Boris", "01234567")});
  // The form is kept; '-' and Esc give back the last three cards, which are chosen again in
  // another order (the last by itself); then the correction is stored.
  headless::Script script;
  script.Gap(1000).Keys({kEnter, Ascii('+'), Ascii('+'), Ascii('-'), kEsc, kEnter, kEnter,
                         Ascii('+'), Ascii('+'), kEsc});
  Start(script);
  EXPECT_TRUE(zor::CorrectBlank(zor::TestKind::kLuscher));
  EXPECT_TRUE(Seen("Исправление бланков"));
  EXPECT_TRUE(Seen("Будем исправлять бланк ответов (+/-) ?"));
  EXPECT_TRUE(Seen("Запишем исправления (+/-) ?"));
  EXPECT_EQ(StoredCards(), (std::vector<std::string>{"Boris 01234567", "Anna 76543012"}));
  zortest::ExpectRestored(before_);
}

// Down selects Boris, the last record, so his position alone could not show a rewrite; the whole
// list of names and orders is compared. The refusal still counts as a completed operation and
// returns true.
TEST_F(BlankOperations, ACorrectionNotConfirmedChangesNothing) {
  WriteDatabase(zor::TestKind::kLuscher,
                std::vector<std::string>{LuscherRecord("Anna", "76543210"),
                                         LuscherRecord("Boris", "01234567")});
  // The answers are left alone ('-'); the correction is not stored ('-'), and its journal
  // keeps it for the next start.
  Start(headless::Script().Gap(300).Keys(
      {kDown, kEnter, Ascii('+'), Ascii('-'), Ascii('-'), kEnter, kEsc}));
  EXPECT_TRUE(zor::CorrectBlank(zor::TestKind::kLuscher));
  EXPECT_TRUE(Seen("Ввод прерван. В базу бланк не записан."));
  EXPECT_TRUE(Seen("Ответы сохранены и будут предложены при следующем запуске."));
  EXPECT_EQ(StoredCards(), (std::vector<std::string>{"Anna 76543210", "Boris 01234567"}));
  zortest::ExpectRestored(before_);
}

// As in ACorrectedBlankMovesToTheEnd, '-' and the first Esc free three cards. Five more Esc free
// the other five, and the seventh, with no card left to give back, raises the question that '+'
// answers. The question about saving is then never reached.
TEST_F(BlankOperations, AbandonedCardsLoseTheCorrection) {
  WriteDatabase(zor::TestKind::kLuscher,
                std::vector<std::string>{LuscherRecord("Anna", "76543210")});
  // Esc on the stored choice and '+' to its question abandon the cards.
  Start(
      headless::Script().Gap(1000).Keys({kEnter, Ascii('+'), Ascii('+'), Ascii('-'), kEsc, kEsc,
                                         kEsc, kEsc, kEsc, kEsc, kEsc, Ascii('+'), kEnter, kEsc}));
  EXPECT_TRUE(zor::CorrectBlank(zor::TestKind::kLuscher));
  EXPECT_TRUE(Seen("Ввод прерван. В базу бланк не записан."));
  EXPECT_FALSE(Seen("Запишем исправления (+/-) ?"));
  EXPECT_EQ(StoredCards(), (std::vector<std::string>{"Anna 76543210"}));
  zortest::ExpectRestored(before_);
}

// The pause of 200 ms before the second '-' holds the save question on the screen long enough for
// the glimpse at 450 ms, which looks for it on row 7. The '-' declines it, Enter closes the
// message and Esc leaves the list.
TEST_F(BlankOperations, TheLearySaveQuestionStandsLower) {
  WriteDatabase(zor::TestKind::kLeary,
                std::vector<std::string>{LearyRecord('0', "Ким Олег", "Ким Анна", 'm')});
  Start(headless::Script()
            .Keys({kEnter, Ascii('+'), Ascii('-')})
            .After(200)
            .Keys({Ascii('-'), kEnter, kEsc}));
  zortest::ArmGlimpse(450);
  EXPECT_TRUE(zor::CorrectBlank(zor::TestKind::kLeary));
  EXPECT_NE(zortest::GlimpseSpan(7, 0, 80).find("Запишем исправления (+/-) ?"), std::string::npos)
      << zortest::GlimpseSpan(7, 0, 80);
  zortest::ExpectRestored(before_);
}

// The counterpart of the empty deletion list: Enter gets the message, Enter closes it, Esc leaves,
// and the operation returns true.
TEST_F(BlankOperations, EnterOnAnEmptyListHasNothingToCorrect) {
  WriteDatabase(zor::TestKind::kLuscher, std::vector<std::string>{});
  Start(headless::Script().Keys({kEnter, kEnter, kEsc}));
  EXPECT_TRUE(zor::CorrectBlank(zor::TestKind::kLuscher));
  EXPECT_TRUE(Seen("Простите, но исправлять НЕЧЕГО! Ничего НЕТ!"));
  zortest::ExpectRestored(before_);
}

// Seven cards one after another (the last goes down by itself), then the choice confirmed.
headless::Script& ChooseCards(headless::Script& script) {
  // Each Enter takes the first card still free, so the order stored is 01234567. The caller's own
  // script is returned, and further keys can be chained to it.
  return script.Gap(1000).Keys(
      {kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, Ascii('+')});
}

// With false as its second argument, AddBlank goes from the form and the cards straight to the
// store. The script has no keys for an instruction or results, so either one would upset the run.
// The check for luscomm.mbt looks for a message about the text bank, which this route has no need
// of.
TEST_F(BlankOperations, AddingFromTheMenuStoresTheBlankWithoutInstructionOrResults) {
  WriteDatabase(zor::TestKind::kLuscher,
                std::vector<std::string>{LuscherRecord("Anna", "76543210")});
  headless::Script script;
  script.Text("Boris").Key(kEnter).Text("+");
  Start(ChooseCards(script));
  EXPECT_TRUE(zor::AddBlank(zor::TestKind::kLuscher, false));
  EXPECT_EQ(StoredCards(), (std::vector<std::string>{"Anna 76543210", "Boris 01234567"}));
  EXPECT_FALSE(Seen("Результаты теста ЛЮШЕРА."));
  EXPECT_FALSE(Seen("luscomm.mbt"));
  zortest::ExpectRestored(before_);
}

// The question appears below 16 colours, 0 included, and not at 16 itself. Both "-" and Esc must
// end the operation before the form, so those scripts hold no name and no cards; only a "+" or
// enough colours leads to a stored blank.
TEST_F(BlankOperations, TooFewColoursAskBeforeTheColourTest) {
  constexpr std::string_view kQuestion = "Цвета карточек не различить. Проводим тест (+/-) ?";
  struct Case {
    int colours;
    const char* answer;  // nullptr: not asked
    bool stored;
  };
  // Under 16 colours a null answer is Esc, which gives the default: no.
  constexpr Case kCases[] = {
      {0, "-", false}, {8, "-", false},     {8, nullptr, false},
      {8, "+", true},  {16, nullptr, true}, {256, nullptr, true},
  };
  for (const Case& c : kCases) {
    WriteDatabase(zor::TestKind::kLuscher, std::vector<std::string>{});
    // Clears away what an earlier case might have left, so that the check further down speaks for
    // this case: the file is absent whether the test was declined or the blank was stored.
    std::filesystem::remove("zor.jnl");
    const bool asked = c.colours < 16;
    headless::Script script;
    if (asked) {
      c.answer != nullptr ? script.Text(c.answer) : script.Key(kEsc);
    }
    if (c.stored) {
      script.Text("Boris").Key(kEnter).Text("+");
      ChooseCards(script);
    }
    Start(script, {.colours = c.colours});
    const std::string what =
        std::to_string(c.colours) + " colours, " + (c.answer != nullptr ? c.answer : "Esc");
    EXPECT_EQ(zor::AddBlank(zor::TestKind::kLuscher, false), c.stored) << what;
    EXPECT_EQ(Seen(kQuestion), asked) << what;
    EXPECT_EQ(Seen("На этом терминале меньше 16 цветов."), asked) << what;
    EXPECT_EQ(Seen("Выбор карточек."), c.stored) << what;
    EXPECT_EQ(StoredCards(),
              c.stored ? std::vector<std::string>{"Boris 01234567"} : std::vector<std::string>{})
        << what;
    EXPECT_FALSE(std::filesystem::exists("zor.jnl")) << what;
    EXPECT_TRUE(headless::ScriptDone()) << what;
    zortest::ExpectRestored(before_);
  }
}

// How many blanks the Lüscher file held when its results were first on the screen.
int& StoredAtResults() {
  // -1 stands for not seen yet. It cannot be 0, which would be a real finding: results shown while
  // the file held no blank.
  static int stored = -1;
  return stored;
}

// Counts once, at the first tick that finds the results on a screen. A later count would not tell
// whether the blank was stored before its results were shown or only after they were closed.
void WatchResults() {
  KeepScreen();
  if (StoredAtResults() < 0 && Seen("Результаты теста ЛЮШЕРА.")) {
    StoredAtResults() = static_cast<int>(StoredCards().size());
  }
}

TEST_F(BlankOperations, TheSimpleRunShowsTheResultsOfTheStoredBlank) {
  WriteDatabase(zor::TestKind::kLuscher, std::vector<std::string>{});
  // A key ends the instruction while it is typed; Esc leaves the results' text and window.
  headless::Script script;
  script.Key(kEnter).Text("Boris").Key(kEnter).Text("+");
  ChooseCards(script).Key(kEsc);
  Start(script);
  UseShippedTexts();
  // Must be reset by hand, because the count is static and WatchResults records only while it is
  // negative.
  StoredAtResults() = -1;
  pc::SetTickHandler(WatchResults);
  EXPECT_TRUE(zor::AddBlank(zor::TestKind::kLuscher, true));
  EXPECT_EQ(StoredCards(), (std::vector<std::string>{"Boris 01234567"}));
  EXPECT_EQ(StoredAtResults(), 1);
  EXPECT_TRUE(Seen("Boris"));
  zortest::ExpectRestored(before_);
}

// The first 'a' and 'l' teach the program which keys mean yes and no; only the keys after them are
// answers. The name is typed in Russian and must come back from the record as CP866.
TEST_F(BlankOperations, TheYampolskySimpleRunStoresEveryAnswer) {
  WriteYampolsky({});
  // A key ends the instruction; the form; the answer keys 'a' and 'l', then every question.
  headless::Script script;
  script.Key(kEnter).Text("Ким Олег").Key(kEnter).Text("+").Keys({Ascii('a'), Ascii('l')});
  std::string expected;
  for (std::size_t q = 0; q < zor::kYampolskyQuestions; ++q) {
    // Gives + + - - - and repeats. Yes and no are unequal in number and the period is odd, so
    // swapped keys or answers shifted by one would not match the expected string.
    const bool yes = q % 5 < 2;
    script.Key(Ascii(yes ? 'a' : 'l'));
    expected += yes ? '+' : '-';
  }
  script.Keys({kEnter, kEsc});
  Start(script);
  UseShippedTexts();
  EXPECT_TRUE(zor::AddBlank(zor::TestKind::kYampolsky, true));
  EXPECT_TRUE(Seen("Результаты теста ЯМПОЛЬСКОГО."));
  const zor::BlankDatabase db = zor::BlankDatabaseOf(zor::TestKind::kYampolsky);
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen(db.fileName, db.layout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  ASSERT_EQ(table.header.recordCount, 1U);
  std::string record(db.layout.recordLength, ' ');
  EXPECT_EQ(zor::DbfReadRecord(table, record.data(), 0), 0);
  zor::DbfClose(table);
  // No length is given: this compares the record from kAnswers to its very end, so it also
  // requires that nothing is stored behind the answers.
  EXPECT_EQ(record.substr(zor::yampolsky_record::kAnswers), expected);
  EXPECT_EQ(pc::GlyphsToUtf8(record.substr(1, 8)), "Ким Олег");
  zortest::ExpectRestored(before_);
}

// The database is opened before the instruction is shown, so nobody reads it or fills in a form
// for a blank that has nowhere to go. One screen in total, the message, proves the order.
TEST_F(BlankOperations, TheSimpleRunStopsBeforeTheInstructionWithoutItsDatabase) {
  Start(headless::Script().Key(kEnter));
  EXPECT_FALSE(zor::AddBlank(zor::TestKind::kYampolsky, true));
  EXPECT_TRUE(Seen("Ошибка открытия файла с тестами (tyatest.dbf) !"));
  EXPECT_EQ(Screens().size(), 1U) << "nothing but the message";
  zortest::ExpectRestored(before_);
}

// A full disk: every write past the file's length fails with ENOSPC.
ssize_t NoRoom(int fd, const void* data, std::size_t size, off_t at) {
  struct stat st {};
  // Writes inside the present length still succeed. In a file of 100 bytes, one byte at 99 ends at
  // 100 and is written, while one at 100 would end at 101 and fails. So the header and the end
  // marker can be rewritten, but no record can be added.
  if (::fstat(fd, &st) != 0 || at + static_cast<off_t>(size) > st.st_size) {
    errno = ENOSPC;
    return -1;
  }
  return ::pwrite(fd, data, size, at);
}

// The append fails, yet the person tested still gets the results, worked out from the answers in
// memory. The result is false because the blank was not stored, and the file must match its
// earlier bytes exactly.
TEST_F(BlankOperations, AFailedAppendIsReportedAndTheResultsAreStillShown) {
  WriteDatabase(zor::TestKind::kLuscher,
                std::vector<std::string>{LuscherRecord("Anna", "76543210")});
  const std::string before = testsupport::ReadFile("lustest.dbf");
  headless::Script script;
  script.Key(kEnter).Text("Boris").Key(kEnter).Text("+");
  // Enter closes the message; Esc leaves the results' text and window.
  ChooseCards(script).Keys({kEnter, kEsc});
  Start(script);
  UseShippedTexts();
  zor::DbfFileOps ops = zor::RealDbfFileOps();
  ops.write = NoRoom;
  zor::SetDbfFileOps(&ops);
  EXPECT_FALSE(zor::AddBlank(zor::TestKind::kLuscher, true));
  zor::SetDbfFileOps(nullptr);
  EXPECT_TRUE(Seen("Ошибка добавления новой записи !"));
  EXPECT_TRUE(Seen("Результаты теста ЛЮШЕРА."));
  EXPECT_EQ(testsupport::ReadFile("lustest.dbf"), before);  // the end marker back in its place
  EXPECT_TRUE(headless::ScriptDone());
  zortest::ExpectRestored(before_);
}

TEST_F(BlankOperations, ADatabaseMissingCountedBlanksIsRefusedBeforeTheForm) {
  WriteDatabase(zor::TestKind::kLuscher,
                std::vector<std::string>{LuscherRecord("Anna", "76543210")});
  {
    std::fstream f("lustest.dbf", std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4);
    f.put(2);  // a record more than the file holds: no place to append after it
  }
  const std::string before = testsupport::ReadFile("lustest.dbf");
  // Both modes check the file before they show anything: the simple run before its instruction,
  // the menu's add before its form. The second pass can use the same database because the first
  // must leave its bytes alone.
  for (const bool simpleMode : {false, true}) {
    Start(headless::Script().Key(kEnter));
    EXPECT_FALSE(zor::AddBlank(zor::TestKind::kLuscher, simpleMode));
    EXPECT_TRUE(Seen("Ошибка чтения из файла с тестами (lustest.dbf) !"));
    EXPECT_EQ(Screens().size(), 1U) << "nothing but the message: no instruction, no form";
    EXPECT_EQ(testsupport::ReadFile("lustest.dbf"), before);
    zortest::ExpectRestored(before_);
  }
}

// Listing and analysing need only read access; write access is sought when Enter asks for a
// change. So delete and correct show their list, refuse on Enter before any question or form, and
// still return true, whereas an add is refused at once and returns false.
TEST_F(BlankOperations, AReadOnlyDatabaseIsListedAndAnalysedAndRefusesOnlyChanges) {
  testdisk::SmallDisk disk(64 << 10);
  if (!disk.mounted()) {
    GTEST_SKIP() << disk.why();
  }
  WriteDatabase(zor::TestKind::kLuscher,
                std::vector<std::string>{LuscherRecord("Anna", "76543210"),
                                         LuscherRecord("Boris", "01234567")});
  // The database is made in the working folder and copied over before the disk turns read-only,
  // since it could not be written there afterwards.
  std::filesystem::copy_file("lustest.dbf", disk.path() + "/lustest.dbf");
  ASSERT_TRUE(disk.MakeReadOnly());
  const std::string before = testsupport::ReadFile(disk.path() + "/lustest.dbf");
  struct Case {
    const char* what;
    bool (*operation)();
    headless::Script script;
    const char* title;
  };
  const Case cases[] = {
      // Enter on a blank closes the message, then the list is left.
      {"delete", [] { return zor::DeleteBlanks(zor::TestKind::kLuscher); },
       headless::Script().Keys({kIns, kEnter, kEnter, kEsc}), "Удаление бланков"},
      {"correct", [] { return zor::CorrectBlank(zor::TestKind::kLuscher); },
       headless::Script().Keys({kEnter, kEnter, kEsc}), "Исправление бланков"},
  };
  for (const Case& c : cases) {
    Start(c.script);
    std::snprintf(zor::settings.lusDbPath, 60, "%s/", disk.path().c_str());
    EXPECT_TRUE(c.operation()) << c.what;
    EXPECT_TRUE(Seen(c.title)) << c.what;
    EXPECT_TRUE(Seen("Всего:   2")) << c.what;
    EXPECT_TRUE(Seen("Ошибка открытия файла с тестами (lustest.dbf) !")) << c.what;
    EXPECT_FALSE(Seen("(+/-) ?")) << c.what << ": no question, no form";
    EXPECT_FALSE(Seen("Занесение анкетных данных")) << c.what;
    EXPECT_EQ(testsupport::ReadFile(disk.path() + "/lustest.dbf"), before) << c.what;
    zortest::ExpectRestored(before_);
  }

  Start(headless::Script().Keys({kDown, kEnter, kEsc, kEsc}));
  UseShippedTexts();
  std::snprintf(zor::settings.lusDbPath, 60, "%s/", disk.path().c_str());
  EXPECT_TRUE(zor::AnalyseBlanks(zor::TestKind::kLuscher));
  EXPECT_TRUE(Seen("Результаты теста ЛЮШЕРА."));
  // The broad search for the word is intended: analysing must not so much as try to open the file
  // for writing and report that it cannot.
  EXPECT_FALSE(Seen("Ошибка"));
  zortest::ExpectRestored(before_);

  // An add needs to write from its start: it stops before the form, as before.
  Start(headless::Script().Key(kEnter));
  std::snprintf(zor::settings.lusDbPath, 60, "%s/", disk.path().c_str());
  EXPECT_FALSE(zor::AddBlank(zor::TestKind::kLuscher, false));
  EXPECT_TRUE(Seen("Ошибка открытия файла с тестами (lustest.dbf) !"));
  EXPECT_EQ(Screens().size(), 1U);
  zortest::ExpectRestored(before_);
}

// Esc in the form asks whether to give up, '+' agrees and Enter closes the message. The cards are
// never reached, the file stays empty and the result is false.
TEST_F(BlankOperations, AnAbandonedFormStoresNothing) {
  WriteDatabase(zor::TestKind::kLuscher, std::vector<std::string>{});
  Start(headless::Script().Text("Boris").Keys({kEsc, Ascii('+'), kEnter}));
  EXPECT_FALSE(zor::AddBlank(zor::TestKind::kLuscher, false));
  EXPECT_TRUE(Seen("Ввод прерван. Исправления потеряны!"));
  EXPECT_TRUE(StoredCards().empty());
  zortest::ExpectRestored(before_);
}

TEST_F(BlankOperations, AnalysingShowsTheResultsOfTheBlankUnderTheCursor) {
  WriteDatabase(zor::TestKind::kLuscher,
                std::vector<std::string>{LuscherRecord("Anna", "76543210"),
                                         LuscherRecord("Boris", "01234567")});
  // Esc leaves the results' text and window, then the list.
  Start(headless::Script().Keys({kDown, kEnter, kEsc, kEsc}));
  UseShippedTexts();
  EXPECT_TRUE(zor::AnalyseBlanks(zor::TestKind::kLuscher));
  EXPECT_TRUE(Seen("Анализ бланков"));
  // Seen searches the gathered screens for one text at a time, and the list itself shows both
  // names. What is wanted is a single screen with the results' title and Boris but without Anna,
  // so the screens are gone through here.
  bool boris = false;
  for (const std::string& s : Screens()) {
    boris = boris || (s.find("Результаты теста ЛЮШЕРА.") != std::string::npos &&
                      s.find("Boris") != std::string::npos && s.find("Anna") == std::string::npos);
  }
  EXPECT_TRUE(boris);
  EXPECT_EQ(StoredCards().size(), 2U);
  zortest::ExpectRestored(before_);
}

// The raters named on row 1 of the Leary results window, in the order shown.
std::vector<std::string> LearyRatersShown() {
  // Rows are counted from 0, so row 1 starts behind the first line break. The same window is
  // gathered on several screens, so a name equal to the last one found is not added again. Only
  // the two names listed here are looked for; another rater would leave no trace.
  std::vector<std::string> raters;
  for (const std::string& s : Screens()) {
    const std::size_t row1 = s.find('\n') + 1;
    const std::string line = s.substr(row1, s.find('\n', row1) - row1);
    for (const char* name : {"Группа товарищей", "Ким Олег"}) {
      if (line.find(name) != std::string::npos && (raters.empty() || raters.back() != name)) {
        raters.emplace_back(name);
      }
    }
  }
  return raters;
}

// A mark makes a group even when it is the only one: the question counts "1 бланк" and the rater
// is shown as the group. After the analysis the mark is gone, so the second Enter takes the
// cursor's blank, asks with "ОДИН" and shows the rater's own name.
TEST_F(BlankOperations, OneMarkedLearyBlankIsAGroupOfOne) {
  WriteDatabase(zor::TestKind::kLeary,
                std::vector<std::string>{LearyRecord('0', "Ким Олег", "Ким Анна", 'm'),
                                         LearyRecord('0', "Ли Вера", "Ким Анна", 'w')});
  // Marked, asked about and analysed as a group; then, the marks gone, the same blank alone.
  Start(headless::Script().Keys({kIns, kEnter, Ascii('+'), kEsc, kEnter, Ascii('+'), kEsc, kEsc}));
  UseShippedTexts();
  EXPECT_TRUE(zor::AnalyseBlanks(zor::TestKind::kLeary));
  EXPECT_TRUE(Seen("Будет проанализировано   1 бланк (+/-) ?"));
  EXPECT_TRUE(Seen("Будет проанализирован ОДИН бланк (+/-) ?"));
  EXPECT_EQ(LearyRatersShown(), (std::vector<std::string>{"Группа товарищей", "Ким Олег"}));
  zortest::ExpectRestored(before_);
}

// Row `row` of a kept screen.
std::string RowOf(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  // The loop's condition does the work: row 2 takes three reads, and the last line read is the one
  // returned.
  for (int r = 0; r <= row && std::getline(lines, line); ++r) {
  }
  return line;
}

// Only the first two blanks are marked. The rated name must come from the second, "Ли Анна", and
// not from "Юн Ян", who is last in the file but outside the group.
TEST_F(BlankOperations, AGroupTakesThePersonalFieldsOfItsLastBlank) {
  WriteDatabase(zor::TestKind::kLeary,
                std::vector<std::string>{LearyRecord('0', "Ким Олег", "Ким Анна", 'm'),
                                         LearyRecord('0', "Ли Вера", "Ли Анна", 'w'),
                                         LearyRecord('0', "Юн Ира", "Юн Ян", 'w')});
  Start(headless::Script().Keys({kIns, kDown, kIns, kEnter, Ascii('+'), kEsc, kEsc}));
  UseShippedTexts();
  EXPECT_TRUE(zor::AnalyseBlanks(zor::TestKind::kLeary));
  EXPECT_TRUE(Seen("Будет проанализировано   2 бланка (+/-) ?"));
  // Each results screen is checked inside the loop; this flag makes the test fail if there was
  // none and the loop checked nothing.
  bool shown = false;
  for (const std::string& screen : Screens()) {
    if (screen.find(" Результаты теста ЛИРИ ") != std::string::npos) {
      shown = true;
      EXPECT_NE(RowOf(screen, 1).find("Группа товарищей"), std::string::npos) << RowOf(screen, 1);
      EXPECT_NE(RowOf(screen, 2).find("Ли Анна"), std::string::npos) << RowOf(screen, 2);
    }
  }
  EXPECT_TRUE(shown);
  zortest::ExpectRestored(before_);
}

// The group's rater is the 16-character name itself, which the report's %40.40s right-aligns.
TEST_F(BlankOperations, TheGroupReportRightAlignsTheGroupName) {
  WriteDatabase(zor::TestKind::kLeary,
                std::vector<std::string>{LearyRecord('0', "Ким Олег", "Ким Анна", 'm'),
                                         LearyRecord('0', "Ли Вера", "Ли Анна", 'w')});
  // The two marks form the group, '+' confirms, and '2' in the results window writes the report to
  // lyrprn.txt in the working folder. The three Esc then lead back out through the windows and the
  // list.
  Start(headless::Script().Keys(
      {kIns, kDown, kIns, kEnter, Ascii('+'), Ascii('2'), kEsc, kEsc, kEsc}));
  UseShippedTexts();
  EXPECT_TRUE(zor::AnalyseBlanks(zor::TestKind::kLeary));
  std::ifstream in("lyrprn.txt", std::ios::binary);
  std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A field of 40 columns less the 16 characters of the name leaves 24 spaces in front of it. The
  // file is read in binary, so the carriage return before the line feed is compared too.
  EXPECT_NE(report.find(pc::ToCp866("             Фамилия И.О. кто   : " + std::string(24, ' ') +
                                    "Группа товарищей\r\n")),
            std::string::npos)
      << pc::ToUtf8(report.substr(0, 400));
}

// The second Enter follows without another Ins. If the refusal had cleared the marks, the question
// would now speak of one blank under the cursor and not of two. Seen could not tell one question
// from two, so the screens are counted.
TEST_F(BlankOperations, DecliningTheLearyAnalysisKeepsTheMarks) {
  WriteDatabase(zor::TestKind::kLeary,
                std::vector<std::string>{LearyRecord('0', "Ким Олег", "Ким Анна", 'm'),
                                         LearyRecord('0', "Ли Вера", "Ким Анна", 'w')});
  Start(headless::Script().Keys({kIns, kDown, kIns, kEnter, Ascii('-'), kEnter, Ascii('-'), kEsc}));
  EXPECT_TRUE(zor::AnalyseBlanks(zor::TestKind::kLeary));
  std::size_t asked = 0;
  for (const std::string& s : Screens()) {
    asked += s.find("Будет проанализировано   2 бланка (+/-) ?") != std::string::npos ? 1 : 0;
  }
  EXPECT_GE(asked, 2U) << "the second Enter finds both marks still set";
  EXPECT_TRUE(LearyRatersShown().empty());
  zortest::ExpectRestored(before_);
}

TEST_F(BlankOperations, EnterOnAnEmptyListHasNothingToAnalyse) {
  for (const zor::TestKind test : {zor::TestKind::kLuscher, zor::TestKind::kLeary}) {
    WriteDatabase(test, std::vector<std::string>{});
    Start(headless::Script().Keys({kEnter, kEnter, kEsc}));
    EXPECT_TRUE(zor::AnalyseBlanks(test));
    EXPECT_TRUE(Seen("Простите, но анализировать НЕЧЕГО! Ничего НЕТ!"));
    zortest::ExpectRestored(before_);
  }
}

TEST(LearyBlankLine, IsTheWidthOfTheHeading) {
  headless::Install(headless::Script());
  const std::string record = LearyRecord('0', "A", "B", 'm');
  // Filled with question marks so that a cell the builder leaves unwritten would show up in the
  // comparison.
  std::string line(zor::kLearyLineWidth, '?');
  zor::BuildLearyBlankLine(record.data(), line.data());
  EXPECT_EQ(pc::GlyphsToUtf8(line),
            " 0│A                        │B                        │05.03.91│  .  .  │ m ");
}

// Another station at work on the same database while this one waits for keys: each step of
// its work is done at the first tick at which its condition holds, in order.
struct OtherStation {
  struct Step {
    std::function<bool()> when;
    std::function<void()> work;
  };
  // Shared by the tests in this file. A step whose condition never came true would stay here and
  // could run in a later test, so tests in which that can happen clear the list themselves.
  static inline std::vector<Step> steps;
  static void Tick() {
    KeepScreen();
    if (!steps.empty() && steps.front().when()) {
      // Copied and taken off the list before it runs. A tick during the work then cannot start the
      // same step again, and a step added meanwhile cannot invalidate the one being run. At most
      // one step is done per tick.
      const Step now = steps.front();
      steps.erase(steps.begin());
      now.work();
    }
  }
  // Also installs Tick as the handler, so it has to be called after Start, which would put
  // KeepScreen back in its place.
  static void Then(std::function<bool()> when, std::function<void()> work) {
    steps.push_back({std::move(when), std::move(work)});
    pc::SetTickHandler(Tick);
  }
  static void At(std::uint64_t ms, std::function<void()> work) {
    Then([ms] { return headless::NowMs() >= ms; }, std::move(work));
  }
};

// Another station deletes the blanks of that name from the test's database, and packs it.
void DeleteElsewhere(zor::TestKind test, std::string_view name) {
  // Opens the file through a table of its own, as another program would, flags the matching
  // records and packs the file. The records behind a deleted one move up, which is what makes
  // record numbers remembered elsewhere wrong.
  const zor::BlankDatabase db = zor::BlankDatabaseOf(test);
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen(db.fileName, db.layout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  std::string record(db.layout.recordLength, ' ');
  for (std::uint32_t i = 0; i < table.header.recordCount; ++i) {
    ASSERT_EQ(zor::DbfReadRecord(table, record.data(), i), 0);
    // Byte 0 is the deletion flag, so the name is compared from byte 1. The space required after
    // it makes this a match of the full word: "Anna" does not match a record of "Annabel".
    if (record.compare(1, name.size(), name) == 0 && record[1 + name.size()] == ' ') {
      ASSERT_EQ(zor::DbfMarkDeleted(table, i), 0);
    }
  }
  ASSERT_EQ(zor::DbfPack(table, db.fileName), 0);
  zor::DbfClose(table);
}

constexpr std::string_view kChangedElsewhere = "База изменена на другой станции, список обновлен.";

// The user acts on Anna while the other station removes Vera. Anna must survive even a confirmed
// deletion, because the record numbers behind the list may no longer fit the file. The user is
// told, closes the message and finds a list of two.
TEST_F(BlankOperations, AListOpenWhileAnotherStationPacksIsToldAndBuiltAnewAndNothingDeleted) {
  struct Case {
    const char* what;
    headless::Script script;
    std::uint64_t atMs;  // when the other station deletes Vera
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      // Anna marked; the other station deletes before Enter: no question is asked.
      {"before Enter",
       headless::Script().Key(kIns).After(1000).Keys({kEnter, kEnter, kEsc}),
       500,
       {"Anna", "Boris"}},
      // The other station deletes while the question is up; the deletion is confirmed.
      {"during the question",
       headless::Script().Key(kEnter).After(1000).Keys({Ascii('+'), kEnter, kEsc}),
       500,
       {"Anna", "Boris"}},
  };
  for (const Case& c : cases) {
    WriteYampolsky({"Anna", "Boris", "Vera"});
    Start(c.script);
    OtherStation::At(c.atMs, [] { DeleteElsewhere(zor::TestKind::kYampolsky, "Vera"); });
    EXPECT_TRUE(zor::DeleteBlanks(zor::TestKind::kYampolsky)) << c.what;
    EXPECT_TRUE(Seen(kChangedElsewhere)) << c.what;
    // If the change is found at Enter, no question is put at all; if it comes while the question
    // is up, it is found after the '+'.
    EXPECT_EQ(Seen("Будет удален"), std::string_view(c.what) == "during the question") << c.what;
    EXPECT_TRUE(Seen("Всего:   2")) << c.what << ": the list built anew";
    EXPECT_EQ(StoredNames(zor::TestKind::kYampolsky), c.stored) << c.what;
    zortest::ExpectRestored(before_);
  }
}

TEST_F(BlankOperations, ACorrectionFindsItsBlankAfterAnotherStationsPackOrStoresNothing) {
  struct Case {
    const char* what;
    bool gone;  // Anna is corrected, and deleted meanwhile; otherwise Boris, moved up by it
    std::vector<std::string> stored;
  };
  // Both cases end with the same file, so the message is what tells them apart. Boris moves from
  // the second record to the first and his correction must follow him there; Anna no longer
  // exists, so her correction must not bring her back.
  const Case cases[] = {
      {"moved up", false, {"Boris 01234567"}},
      {"deleted", true, {"Boris 01234567"}},
  };
  for (const Case& c : cases) {
    WriteDatabase(zor::TestKind::kLuscher,
                  std::vector<std::string>{LuscherRecord("Anna", "76543210"),
                                           LuscherRecord("Boris", "01234567")});
    // The form kept, the cards left, the correction stored; a message closed, then Esc.
    headless::Script script;
    script.Gap(300);
    // The extra Down delays the keys that follow by one gap of 300 ms. The other station's
    // deletion is therefore set for 700 ms in this case and 400 ms in the other, which keeps it at
    // the same step of the correction.
    if (!c.gone) {
      script.Key(kDown);
    }
    script.Keys({kEnter, Ascii('+'), Ascii('-'), Ascii('+')});
    if (c.gone) {
      script.Key(kEnter);
    }
    script.Key(kEsc);
    Start(script);
    // The other station deletes Anna while this one has the correction's form open.
    OtherStation::At(c.gone ? 400 : 700, [] { DeleteElsewhere(zor::TestKind::kLuscher, "Anna"); });
    EXPECT_TRUE(zor::CorrectBlank(zor::TestKind::kLuscher)) << c.what;
    EXPECT_EQ(Seen("Бланк изменен на другой станции, исправление не записано."), c.gone) << c.what;
    EXPECT_EQ(StoredCards(), c.stored) << c.what;
    zortest::ExpectRestored(before_);
  }
}

// With '+', the add waits on and stores the blank once the other station lets go. With '-', it
// reports the failed append, returns false and leaves the file's bytes as they were.
TEST_F(BlankOperations, AnAddAsksWhileAnotherStationKeepsTheFileAndStoresWhenItLetsGo) {
  for (const bool waitOn : {true, false}) {
    WriteDatabase(zor::TestKind::kLuscher,
                  std::vector<std::string>{LuscherRecord("Anna", "76543210")});
    const std::string before = testsupport::ReadFile("lustest.dbf");
    headless::Script script;
    script.Text("Boris").Key(kEnter).Text("+");
    ChooseCards(script);
    // The answer to the question, ten seconds on; after a no, the message is closed.
    script.After(11000).Key(Ascii(waitOn ? '+' : '-'));
    if (!waitOn) {
      script.Key(kEnter);
    }
    Start(script);
    // The other station takes the file while the form is filled in, and lets go a while after
    // this one has said to wait on.
    zor::DbfTable other;
    OtherStation::At(500, [&other] {
      const zor::BlankDatabase db = zor::BlankDatabaseOf(zor::TestKind::kLuscher);
      ASSERT_EQ(zor::DbfOpen(db.fileName, db.layout, zor::DbfAccess::kReadWrite, other),
                zor::DbfOpenResult::kOk);
      ASSERT_EQ(zor::DbfHoldForChange(other), zor::DbfHold::kHeld);
    });
    std::uint64_t askedAt = 0;
    // The condition does two things: it notes when the question was first seen, and it holds back
    // the release until more than 3000 ms later. The file is thus surely still held when the
    // question appears, whatever the exact time of that is.
    OtherStation::Then(
        [&askedAt] {
          if (askedAt == 0 && Seen("Файл lustest.dbf занят на другой станции! Ещё раз (+/-) ?")) {
            askedAt = headless::NowMs();
          }
          return askedAt != 0 && headless::NowMs() > askedAt + 3000;
        },
        [&other] { zor::DbfEndHold(other); });
    EXPECT_EQ(zor::AddBlank(zor::TestKind::kLuscher, false), waitOn);
    EXPECT_NE(askedAt, 0u);
    if (waitOn) {
      EXPECT_EQ(StoredCards(), (std::vector<std::string>{"Anna 76543210", "Boris 01234567"}));
    } else {
      EXPECT_TRUE(Seen("Ошибка добавления новой записи !"));
      EXPECT_EQ(testsupport::ReadFile("lustest.dbf"), before);
    }
    // After a '-' the operation can end before the release was due. That step refers to askedAt
    // and other, which end with this pass of the loop, so it must not be left waiting.
    OtherStation::steps.clear();
    zor::DbfClose(other);
    zortest::ExpectRestored(before_);
  }
}

// A full disk takes neither the journal nor the blank: the blank stays in memory while the user
// is asked to try again, and is given up, and said to be, only after a "-". A disk on which
// room is made meanwhile takes it.
TEST_F(BlankOperations, ABlankNoJournalKeepsIsTriedAgainUntilGivenUp) {
  testdisk::SmallDisk disk(64 << 10);
  if (!disk.mounted()) {
    GTEST_SKIP() << disk.why();
  }
  // The disk becomes the working folder, so that the database and the journal both land on it. The
  // former folder is put back at the end, before the disk object goes away.
  const std::filesystem::path folder = std::filesystem::current_path();
  std::filesystem::current_path(disk.path());
  // Records up to the end of the file's last page, so that the next one needs another page.
  const zor::DbfLayout layout = zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<std::string> records;
  std::vector<std::string> stored;
  // Adds records while one more, with the header and the end marker, still fits the page. With a
  // page of 4096, a header of 200 and records of 50, for example, 77 records take 200 + 3850 + 1 =
  // 4051 bytes and a 78th would need 4101. The next append therefore needs a new page, which a
  // full disk cannot give.
  while (layout.headerLength + (records.size() + 1) * layout.recordLength + 1 <= page) {
    const std::string name = "N" + std::to_string(records.size());
    records.push_back(LuscherRecord(name.c_str(), "76543210"));
    stored.push_back(name + " 76543210");
  }
  struct Case {
    const char* what;
    std::vector<pc::KeyCode> answers;  // to the question and after it
    bool roomMade;                     // once the question is first on the screen
  };
  const Case cases[] = {
      {"given up", {Ascii('+'), Ascii('-'), kEnter}, false},
      {"room made", {Ascii('+')}, true},
  };
  for (const Case& c : cases) {
    WriteDatabase(zor::TestKind::kLuscher, records);
    const std::string before = testsupport::ReadFile("lustest.dbf");
    // Filled only after the database is in place. From here on neither a journal nor another page
    // of the database finds room.
    disk.Fill();
    // Enter closes the message that no journal can be written.
    headless::Script script;
    script.Key(kEnter).Text("Boris").Key(kEnter).Text("+");
    ChooseCards(script);
    for (const pc::KeyCode key : c.answers) {
      script.Key(key);
    }
    Start(script);
    // Room is made only once the question is on the screen, so the first attempt has surely
    // failed, and the '+' that follows tries again with the blank kept in memory. In the other
    // case the '+' fails again and the '-' gives the blank up.
    if (c.roomMade) {
      OtherStation::Then([] { return Seen("Ошибка добавления новой записи ! Ещё раз (+/-) ?"); },
                         [&disk] { std::filesystem::remove(disk.path() + "/filler"); });
    }
    EXPECT_EQ(zor::AddBlank(zor::TestKind::kLuscher, false), c.roomMade) << c.what;
    OtherStation::steps.clear();
    EXPECT_TRUE(Seen("Ответы не удается записывать в журнал на диске !")) << c.what;
    EXPECT_TRUE(Seen("Ошибка добавления новой записи ! Ещё раз (+/-) ?")) << c.what;
    EXPECT_TRUE(Seen("Бланк пока есть только в памяти.")) << c.what;
    EXPECT_EQ(Seen("Бланк не записан. Ответы потеряны!"), !c.roomMade) << c.what;
    if (c.roomMade) {
      std::vector<std::string> with = stored;
      with.push_back("Boris 01234567");
      EXPECT_EQ(StoredCards(), with) << c.what;
    } else {
      EXPECT_EQ(testsupport::ReadFile("lustest.dbf"), before) << c.what;
    }
    EXPECT_TRUE(headless::ScriptDone()) << c.what;
    zortest::ExpectRestored(before_);
    // Frees the disk for the next case, which has to write its database before filling the disk
    // again. Where room was made the file is already gone, and remove then does nothing.
    std::filesystem::remove(disk.path() + "/filler");
  }
  std::filesystem::current_path(folder);
}

}  // namespace
