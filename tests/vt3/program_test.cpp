#include "vt3/flow/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/files/file_lock.h"
#include "core/journal/record_log.h"
#include "platform/base/cp866.h"
#include "run_keys.h"
#include "screen_support.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;

constexpr const char* kStepMissing = "     Не    выполнен   шаг   тестирования    !";
constexpr const char* kNotSaved = "   Результаты тестирования  никуда не выводились !";

struct ProgramRun {
  // Stays -2 when the script runs out before Vt3Main returns or exits, so such a run cannot pass
  // for status 0.
  int status = -2;
  std::string error;  // the screen when the script ran out
};

ProgramRun RunVt3(const headless::Script& script, std::vector<std::string> args = {},
                  const headless::Options& options = {}) {
  vt3test::Start(script, options);
  std::vector<char*> argv{const_cast<char*>("vt3")};
  // The pointers lead into the strings of args, which is taken by value and therefore is writable
  // and lives as long as the run.
  for (auto& a : args) argv.push_back(a.data());
  ProgramRun r;
  try {
    int exitStatus =
        headless::Run([&] { r.status = vt3::Vt3Main(static_cast<int>(argv.size()), argv.data()); });
    // Run gives -1 when the callback returns normally, and then the result of Vt3Main stands.
    // Another value is the code of a program that ended from inside the call, such as 3 for an I/O
    // error.
    if (exitStatus != -1) r.status = exitStatus;
  } catch (const headless::ScriptError& e) {
    r.error = e.what();
  }
  return r;
}

// Operator-error windows sound 400 Hz then 200 Hz.
int Signals() {
  int n = 0;
  // Counting only the first tone of the pair gives one per window.
  for (const headless::Tone& t : headless::Tones()) n += t.hz == 400 && t.durationMs == 200;
  return n;
}

bool Shows(const std::string& screen, const char* text) {
  return screen.find(text) != std::string::npos;
}

class ProgramTest : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder dir;
};

TEST_F(ProgramTest, EscAtOnceEndsTheWork) {
  ProgramRun r = RunVt3(headless::Script().Key(kEsc));
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(Signals(), 0);
}

TEST_F(ProgramTest, ResultsBeforeAnyTestRunAreRefused) {
  for (int mode : {2, 3}) {
    headless::Script s;
    s.Gap(1000);  // keys typed during the signal would be dropped with the menu's rest
    for (int i = 1; i < mode; ++i) s.Key(kDown);
    s.Key(kEnter);
    ProgramRun stopped = RunVt3(s);
    EXPECT_TRUE(Shows(stopped.error, kStepMissing)) << stopped.error;
    headless::Script again = s;
    again.Key(kEnter).Key(kEnter).Key(kEnter).Key(kEsc);  // the menu opens on the same mode
    ProgramRun r = RunVt3(again);
    EXPECT_EQ(r.status, 0) << r.error;
    // The Enter in s and the second one added are refused, the first and third added close the
    // windows. The stopped run before does not count, since a new start begins with no tones.
    EXPECT_EQ(Signals(), 2) << mode;
  }
}

TEST_F(ProgramTest, StepMissingHelpOnF1) {
  // No key closes the help, so the run stops with it on the screen, where Attr can still read it.
  ProgramRun r = RunVt3(headless::Script().Keys({kDown, kEnter, pc::key::F(1)}));
  EXPECT_TRUE(Shows(r.error, "Нельзя вывести результаты, если не было самого")) << r.error;
  EXPECT_TRUE(Shows(r.error, "    Укажите  режим  \"Первичный опрос\".")) << r.error;
  EXPECT_TRUE(Shows(r.error, "<ENTER>")) << r.error;
  EXPECT_EQ(headless::Attr(11, 31), 0x0F);  // "Первичный опрос" in white on black
}

TEST_F(ProgramTest, ResultsMustBeShownBeforeANewRunOrTheEnd) {
  headless::Script s;
  s.Key(kEnter);
  vt3test::TestRunKeys(s);
  s.Key(kEsc);  // end of work refused
  ProgramRun stopped = RunVt3(s);
  EXPECT_TRUE(Shows(stopped.error, kNotSaved)) << stopped.error;

  headless::Script full;
  full.Gap(1000);
  full.Key(kEnter);
  vt3test::TestRunKeys(full);
  full.Key(kEsc).Key(kEnter);    // refused end of work, the window closed
  full.Key(kEnter).Key(kEnter);  // mode 1 again (the menu is back on 1): refused
  full.Key(kDown).Key(kEnter);   // mode 2: the map and the table
  full.Key(kEnter).Key(kEnter);
  full.Key(kEsc);  // now the work ends
  ProgramRun r = RunVt3(full, {dir.Prefix()});
  EXPECT_EQ(r.status, 0) << r.error;
  // One signal for the early Esc and one for choosing mode 1 again. The last Esc passes because
  // mode 2 has shown the results by then.
  EXPECT_EQ(Signals(), 2);
}

TEST_F(ProgramTest, MenuMarksAfterTheModes) {
  headless::Script s;
  s.Key(kEnter);
  vt3test::TestRunKeys(s);
  s.Key(kDown).Key(kEnter).Key(kEnter).Key(kEnter);  // mode 2 and its two screens
  ProgramRun r = RunVt3(s, {dir.Prefix()});
  EXPECT_TRUE(Shows(r.error, "║<*>    Первичный опрос")) << r.error;
  EXPECT_TRUE(Shows(r.error, "║<*>    Вывод результатов на экран")) << r.error;
  EXPECT_TRUE(Shows(r.error, "║       Вывод результатов на печать")) << r.error;
}

TEST_F(ProgramTest, InterpretationWorksBeforeATestRun) {
  // Without the file: the missing-file window, its own wait, and the menu again.
  ProgramRun missing = RunVt3(headless::Script().Keys({kDown, kDown, kDown, kEnter}));
  EXPECT_TRUE(Shows(missing.error, "      Файл  не  найден  :       vt3.int")) << missing.error;
  EXPECT_EQ(Signals(), 0);
  // The first Enter picks the mode, the next two pass the window and the wait, and Esc leaves the
  // menu.
  ProgramRun back =
      RunVt3(headless::Script().Keys({kDown, kDown, kDown, kEnter, kEnter, kEnter, kEsc}));
  EXPECT_EQ(back.status, 0) << back.error;

  // Written only now, because both runs above need the file to be absent.
  testsupport::WriteFile("vt3.int", pc::ToCp866("Первая страница#Вторая"));
  ProgramRun viewed = RunVt3(headless::Script().Keys({kDown, kDown, kDown, kEnter, kEsc, kEsc}));
  EXPECT_EQ(viewed.status, 0) << viewed.error;
}

TEST_F(ProgramTest, AutomaticRunTestsShowsAndEnds) {
  headless::Script s;
  // The script has no menu keys: with /AUTO the test comes first and the program ends after the
  // last screen.
  vt3test::TestRunKeys(s);
  s.Key(kEnter).Key(kEnter);  // the map, the temperament table
  ProgramRun r = RunVt3(s, {"/AUTO", dir.Prefix()});
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "Vt3.dbf").size(), 321u + 78u + 1u);
}

TEST_F(ProgramTest, DataDirectoryIsAPrefix) {
  headless::Script s;
  vt3test::TestRunKeys(s);
  s.Key(kEnter).Key(kEnter);
  // No separator follows TESTS, so the database name joins it and the file lands in the temporary
  // folder itself.
  std::string prefix = (dir.folder.path / "TESTS").string();
  ProgramRun r = RunVt3(s, {prefix, "/AUTO"});
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_TRUE(std::filesystem::exists(dir.folder.path / "TESTSVt3.dbf"));
}

TEST_F(ProgramTest, DirectoryWithoutItsBackslashIsGluedToTheName) {
  headless::Script s;
  vt3test::TestRunKeys(s);
  s.Key(kEnter).Key(kEnter);
  ProgramRun r = RunVt3(s, {"D:\\TESTS", "/AUTO"});
  EXPECT_EQ(r.status, 0) << r.error;
  // On a POSIX system the backslash is an ordinary character, so the whole argument becomes part
  // of one file name in the working folder.
  EXPECT_TRUE(std::filesystem::exists(dir.folder.path / "D:\\TESTSVt3.dbf"));
}

TEST_F(ProgramTest, UnwritableDataDirectoryEndsWithTheIoError) {
  headless::Script s;
  vt3test::TestRunKeys(s);
  // Joining an empty part leaves a separator at the end, so the file would belong inside the
  // missing folder. The script needs no keys for the map, as the run already fails when the result
  // is stored.
  ProgramRun r = RunVt3(s, {"/AUTO", (dir.folder.path / "missing" / "").string()});
  EXPECT_EQ(r.status, 3) << r.error;  // path not found
  // ScreenRow counts from 1 and Attr from 0, so this line and the next look at the same row. Only
  // the folder is compared, as a long path may not fit in 80 columns.
  EXPECT_EQ(vt3test::ScreenRow(24).find("Ошибка ввода-вывода 3 : " + dir.folder.path.string()), 0u);
  EXPECT_EQ(headless::Attr(23, 0), 0x4F);
  // The row under the message is left for what follows the program.
  EXPECT_EQ(vt3test::ScreenRow(25), std::string(80, ' '));
  EXPECT_EQ(pc::CursorRow(), 24);
  EXPECT_EQ(pc::CursorCol(), 0);
}

TEST_F(ProgramTest, KeysHelpEndsBeforeAnythingElse) {
  ProgramRun r = RunVt3(headless::Script().Keys({kEnter, kEnter}), {"/?"});
  EXPECT_EQ(r.status, 0) << r.error;
  // Both Enters are used up by the help. Had the menu opened, the script would have run out with
  // no Esc to leave it.
  EXPECT_TRUE(headless::ScriptDone());
}

// The help under the refusal says where the results are: lost to the end of work, or, when
// another station kept the table and the operator did not wait, in the run's journal.
TEST_F(ProgramTest, TheRefusalSaysWhetherTheJournalKeepsTheResults) {
  headless::Script first;
  first.Key(kEnter);
  vt3test::TestRunKeys(first);
  first.Key(kDown).Key(kEnter).Key(kEnter).Key(kEnter).Key(kEsc);  // stored, shown, ended
  ASSERT_EQ(RunVt3(first, {dir.Prefix()}).status, 0);
  constexpr const char* kLost = "  при этом режиме будут   потеряны.  Это  запрещено.";
  constexpr const char* kKept = "  пока  хранятся  только  в  журнале.  Это  запрещено.";
  for (const bool busy : {false, true}) {
    const int other = ::open((dir.Prefix() + "Vt3.dbf").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    if (busy) {
      ASSERT_EQ(core::TryLockFile(other, core::LockKind::kExclusive), core::LockResult::kGranted);
    }
    headless::Script s;
    s.Key(kEnter);
    vt3test::TestRunKeys(s);
    if (busy) s.After(10500).Key(pc::key::Ascii('-'));  // not waited for
    s.Key(kEsc).Key(pc::key::F(1));
    ProgramRun r = RunVt3(s, {dir.Prefix()});
    EXPECT_TRUE(Shows(r.error, kNotSaved)) << r.error;
    EXPECT_EQ(Shows(r.error, kKept), busy) << r.error;
    EXPECT_EQ(Shows(r.error, kLost), !busy) << r.error;
    EXPECT_EQ(core::FindLogs(dir.Prefix() + "vt3", "jnl").size(), busy ? 1U : 0U);
    ::close(other);
  }
}

}  // namespace
