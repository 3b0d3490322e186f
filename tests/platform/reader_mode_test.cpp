/*
 * Checks the screen reader mode, in which the display's cursor is shown at the focus while the
 * program's own cursor keeps its shape and place. The focus cases run small screens on the
 * headless machine with scripted keys and compare the cursor shown at each wait for a key. The
 * rest covers the state of a new machine and the two ways to ask for the mode, an environment
 * variable and a command line option.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/program_info.h"
#include "platform/headless/headless.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "tests/support/shown_cursor.h"

namespace {

using testsupport::ShownCursor;
using testsupport::ShownCursors;

struct FocusCase {
  const char* name;
  bool reader;
  std::function<void()> screen;    // sets the cursor and the focus, then waits for a key
  std::vector<ShownCursor> shown;  // at each wait
};

// Puts the program's cursor where a focus that was ignored would be noticed: hidden, in the last
// cell of the 25 by 80 screen.
void HiddenAtCorner() {
  pc::SetCursorShape(pc::CursorShape::kHidden);
  pc::MoveCursor(24, 79);
}

const FocusCase kFocusCases[] = {
    {"OffTheModeTheFocusChangesNothing",
     false,
     [] {
       HiddenAtCorner();
       pc::SetFocus(5, 10);
     },
     {{24, 79, false}}},
    {"AHiddenCursorShowsAtTheFocus",
     true,
     [] {
       HiddenAtCorner();
       pc::SetFocus(5, 10);
     },
     {{5, 10, true}}},
    {"AShownCursorStandsAtTheFocusToo",
     true,
     [] {
       pc::MoveCursor(3, 3);
       pc::SetFocus(7, 0);
     },
     {{7, 0, true}}},
    {"TheFocusFollowsTheCursorAgain",
     true,
     [] {
       HiddenAtCorner();
       pc::SetFocus(5, 10);
       pc::FocusOnCursor();
       pc::MoveCursor(12, 40);
     },
     {{12, 40, true}}},
    {"AFocusOffTheScreenStaysOnIt", true, [] { pc::SetFocus(30, -4); }, {{24, 0, true}}},
    {"AKeptFocusComesBack",
     true,
     [] {
       HiddenAtCorner();
       pc::SetFocus(2, 2);
       const pc::Focus kept = pc::CurrentFocus();
       pc::SetFocus(9, 9);
       pc::RestoreFocus(kept);
     },
     {{2, 2, true}}},
    {"ALineInputTakesTheFocusWithItsFirstKey",
     true,
     [] {
       // GotoXY takes column and row from 1, so this is row 19, column 0 in the cells of the
       // expected list. The first wait is at the focus (4, 4); the echoed "a" brings the cursor to
       // (19, 1), and Enter to (20, 0), where the closing WaitKey waits.
       pc::con::GotoXY(1, 20);
       pc::SetFocus(4, 4);
       pc::con::ReadLn();
     },
     {{4, 4, true}, {19, 1, true}, {20, 0, true}}},
};

class ReaderFocus : public testing::TestWithParam<FocusCase> {};

TEST_P(ReaderFocus, TheDisplayGetsTheCursorAtTheFocus) {
  const FocusCase& c = GetParam();
  // The line input case uses all three keys, "a" and Enter in ReadLn and the second Enter in
  // WaitKey. The other cases take just the first.
  headless::Install(headless::Script().Text("a").Keys({pc::key::kEnter, pc::key::kEnter}),
                    testsupport::KeepingShownCursors());
  // Has to follow Install, since a new machine starts with the mode off.
  pc::SetReaderMode(c.reader);
  headless::Run([&] {
    c.screen();
    pc::WaitKey();
  });
  EXPECT_EQ(ShownCursors(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderFocus, testing::ValuesIn(kFocusCases),
                         [](const testing::TestParamInfo<FocusCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(ReaderMode, TheProgramsCursorStaysItsOwn) {
  headless::Install(headless::Script().Key(pc::key::kEnter));
  pc::SetReaderMode(true);
  headless::Run([] {
    HiddenAtCorner();
    pc::SetFocus(5, 10);
    pc::WaitKey();
  });
  // The focus moves only what the display shows; what the program reads back is still its own
  // hidden cursor.
  EXPECT_EQ(pc::GetCursorShape(), pc::CursorShape::kHidden);
  EXPECT_EQ(pc::CursorRow(), 24);
  EXPECT_EQ(pc::CursorCol(), 79);
}

TEST(ReaderMode, ANewMachineStartsWithoutIt) {
  headless::Install(headless::Script());
  pc::SetReaderMode(true);
  pc::SetFocus(3, 3);
  headless::Install(headless::Script());
  EXPECT_FALSE(pc::ReaderMode());
  EXPECT_TRUE(pc::CurrentFocus().onCursor);
}

TEST(ReaderMode, TheEnvironmentAsksWithOneOnly) {
  struct {
    const char* value;
    bool requested;
  } const kValues[] = {{"1", true}, {"0", false}, {"", false}, {"yes", false}, {nullptr, false}};
  for (const auto& v : kValues) {
    // The null row stands for a variable that is not set at all, as opposed to an empty one.
    if (v.value != nullptr) {
      setenv("PSY_SCREEN_READER", v.value, 1);
    } else {
      unsetenv("PSY_SCREEN_READER");
    }
    EXPECT_EQ(pc::ReaderModeRequested(), v.requested) << (v.value ? v.value : "unset");
  }
  unsetenv("PSY_SCREEN_READER");
}

TEST(ReaderMode, TheOptionIsTakenOutOfTheArguments) {
  struct {
    std::vector<std::string> args;
    bool found;
    std::vector<std::string> left;
  } const kArgs[] = {
      {{"vt3", "--screen-reader", "/AUTO"}, true, {"vt3", "/AUTO"}},
      {{"vt3", "dir/", "--screen-reader", "--screen-reader"}, true, {"vt3", "dir/"}},
      {{"zor", "--help"}, false, {"zor", "--help"}},
      {{"kmt", "--screen-reader=1"}, false, {"kmt", "--screen-reader=1"}},
      {{"kmt"}, false, {"kmt"}},
  };
  for (const auto& a : kArgs) {
    std::vector<std::string> storage = a.args;
    // One slot more than the arguments, for the null pointer that ends argv in main. The pointers
    // lead into `storage`, which must therefore stay unchanged while argv is in use.
    std::vector<char*> argv(storage.size() + 1, nullptr);
    std::transform(storage.begin(), storage.end(), argv.begin(),
                   [](std::string& s) { return s.data(); });
    int argc = static_cast<int>(storage.size());
    // The label shows the second argument, or the first when there is only one, as 1 % 1 is 0.
    EXPECT_EQ(pc::TakeOption(argc, argv.data(), pc::kReaderOption), a.found)
        << a.args[1 % a.args.size()];
    std::vector<std::string> left(argv.begin(), argv.begin() + argc);
    EXPECT_EQ(left, a.left);
    // The closing null has to move down together with the arguments that are left.
    EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
  }
}

}  // namespace
