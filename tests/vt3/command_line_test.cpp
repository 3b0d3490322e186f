/*
 * Checks how vt3 reads its arguments into `RunState` and what its help shows. `headless::Run`
 * wraps the calls: it gives -1 when the parser returns normally and the exit status when the
 * program ends, which is how a plain start and a help request are told apart. The key script must
 * be installed before either, as the help waits for keys.
 */
#include "vt3/flow/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "screen_support.h"

namespace {

struct ArgsCase {
  std::vector<std::string> args;
  bool autoMode;
  std::string dataDir;
};

class CommandLineTest : public ::testing::TestWithParam<ArgsCase> {};

// Puts the program name first, as `main` receives it. The pointers refer to the strings in `args`,
// which outlive the call; the casts only fit the type of `argv`.
int Parse(const std::vector<std::string>& args, vt3::RunState& state) {
  std::vector<char*> argv{const_cast<char*>("vt3")};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  return headless::Run(
      [&] { vt3::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), state); });
}

TEST_P(CommandLineTest, Arguments) {
  vt3test::Start(headless::Script());
  vt3::RunState state;
  // Values left from before must be overwritten: with no arguments the folder becomes empty, the
  // mode off and the step 0.
  state.dataDir = "stale";
  state.autoMode = true;
  state.autoStep = 2;
  EXPECT_EQ(Parse(GetParam().args, state), -1);
  EXPECT_EQ(state.autoMode, GetParam().autoMode);
  EXPECT_EQ(state.dataDir, GetParam().dataDir);
  EXPECT_EQ(state.autoStep, 0);
}

// A word with one leading slash turns the automatic mode on, even "/X", but a second slash makes
// it a folder, as in "/tmp/results". The last folder wins and is kept as typed, with no separator
// added. An empty argument ends the reading, so the "/AUTO" after it has no effect.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(ArgsCase{{}, false, ""}, ArgsCase{{"/AUTO"}, true, ""},
                      ArgsCase{{"/auto"}, true, ""}, ArgsCase{{"/X"}, true, ""},
                      ArgsCase{{"D:\\TESTS\\", "/AUTO"}, true, "D:\\TESTS\\"},
                      ArgsCase{{"/AUTO", "D:\\TESTS\\"}, true, "D:\\TESTS\\"},
                      ArgsCase{{"D:\\TESTS"}, false, "D:\\TESTS"},
                      ArgsCase{{"one/", "two/"}, false, "two/"}, ArgsCase{{"", "/AUTO"}, false, ""},
                      ArgsCase{{"/home/tests/", "/AUTO"}, true, "/home/tests/"},
                      ArgsCase{{"/AUTO", "/tmp/results"}, true, "/tmp/results"}));

TEST(CommandLineHelp, HelpArgumentsShowTheKeysAndEnd) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"/?"}, {"/h"}, {"/HELP"}, {"CH"}, {"/AUTO", "/H"}}) {
    // Two waits, two keys. `ScriptDone` below confirms that both were taken before the program
    // ended.
    vt3test::Start(headless::Script().Keys({pc::key::kEnter, pc::key::kEnter}));
    vt3::RunState state;
    std::vector<char*> argv{const_cast<char*>("vt3")};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    int status = headless::Run(
        [&] { vt3::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), state); });
    EXPECT_EQ(status, 0) << args[0];
    EXPECT_TRUE(headless::ScriptDone()) << args[0];
    EXPECT_EQ(vt3test::ScreenRow(1), std::string(80, ' ')) << args[0];
  }
}

TEST(CommandLineHelp, KeysHelpScreen) {
  // One key passes the first wait; the second finds the script done and shows both windows.
  vt3test::Start(headless::Script().Key(pc::key::kEnter));
  // Running out of keys throws out of the second wait and leaves the screen as it was drawn, ready
  // to be read.
  EXPECT_THROW(headless::Run([] { vt3::ShowKeysHelp(); }), headless::ScriptError);
  // The second window has made the frame of the first one single.
  std::string edge;
  // "─" takes several bytes in UTF-8, so the edge is built by appending. 1 + 21 + 22 + 21 + 1
  // gives the 66 columns compared.
  for (int i = 0; i < 21; ++i) edge += "─";
  EXPECT_EQ(headless::RowSpan(1, 4, 66), "┌" + edge + " \"Экспресс\"-подсказка " + edge + "┐");
  EXPECT_EQ(headless::RowSpan(6, 5, 9), "   /AUTO ");
  EXPECT_EQ(headless::Attr(6, 6), 0x17);
  EXPECT_EQ(headless::RowSpan(6, 14, 10), " - Режим о");
  EXPECT_EQ(headless::RowSpan(21, 5, 35), "   /HELP /?    - Вывести этот текст");
  EXPECT_EQ(headless::Attr(21, 25), 0x1E);
  EXPECT_EQ(headless::RowSpan(23, 45, 28), " Нажмите на любую клавишу ..");
  EXPECT_EQ(headless::Attr(0, 0), 0x0F);  // rows 1-24 hold the shade
  EXPECT_EQ(headless::RowSpan(0, 0, 3), "░░░");
  EXPECT_EQ(headless::RowSpan(24, 0, 3), "   ");
}

}  // namespace
