/*
 * Runs the modes menu on scripted keys and pointer events and checks the mode it returns, the
 * selection it leaves in RunState and the cells it draws. A choice ends RunModesMenu normally; the
 * tests that look at the screen give it too few keys, so that it throws while the menu or its hint
 * is still drawn. In automatic mode the menu needs no input and takes its place in the sequence
 * from the same RunState, which therefore has to be kept between calls.
 */
#include "vt3/flow/modes_menu.h"

#include <gtest/gtest.h>

#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "screen_support.h"
#include "vt3/windows/pointer.h"

namespace {

using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kUp;
using vt3test::ScreenRow;

// Takes a string because a frame character is several bytes in UTF-8, which std::string(n, c)
// cannot repeat.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Without options no pointer is present. The state belongs to the caller, who can read the
// selection after the return.
vt3::Mode RunMenu(const headless::Script& script, vt3::RunState& state,
                  const headless::Options& options = {}) {
  vt3test::Start(script, options);
  return vt3::RunModesMenu(state);
}

using vt3::Mode;

// `start` is the selection before the menu opens and may lie outside 1 to 5.
struct MenuCase {
  const char* name;
  int start;
  std::vector<pc::KeyCode> keys;
  Mode result;
};

TEST(ModesMenu, KeysChooseWithoutWrapping) {
  // The ends do not wrap. In the letters row p and P go down from 1 to 3 and h goes up to 2, so
  // Enter shows the results. A start of 0 is taken as 1, and Down makes it 2.
  const MenuCase cases[] = {
      {"enter on the start", 1, {kEnter}, Mode::kTestRun},
      {"up on item 1 stays", 1, {kUp, kEnter}, Mode::kTestRun},
      {"down on item 5 stays", 5, {kDown, kEnter}, Mode::kEndOfWork},
      {"down twice", 1, {kDown, kDown, kEnter}, Mode::kPrintResults},
      {"letters H and P move too",
       1,
       {pc::key::Ascii('p'), pc::key::Ascii('P'), pc::key::Ascii('h'), kEnter},
       Mode::kShowResults},
      {"other keys are skipped",
       2,
       {pc::key::Ascii('x'), pc::key::kPgDn, kEnter},
       Mode::kShowResults},
      {"esc ends the work", 3, {kEsc}, Mode::kEndOfWork},
      {"item 5 ends the work", 1, {kDown, kDown, kDown, kDown, kEnter}, Mode::kEndOfWork},
      {"a selection outside 1-5 counts as 1", 0, {kDown, kEnter}, Mode::kShowResults},
  };
  for (const MenuCase& c : cases) {
    vt3::RunState state;
    state.menuSelection = c.start;
    headless::Script script;
    for (pc::KeyCode k : c.keys) script.Key(k);
    EXPECT_EQ(RunMenu(script, state), c.result) << c.name;
    // The values of Mode are the item numbers. This also covers Esc, which has to move the
    // selection from 3 to the last item as well as return its mode.
    EXPECT_EQ(state.menuSelection, static_cast<int>(c.result)) << c.name;
    EXPECT_TRUE(headless::ScriptDone()) << c.name;
  }
}

TEST(ModesMenu, ScreenAndMarks) {
  vt3::RunState state;
  state.menuSelection = 2;
  state.testedMark = true;
  state.printedMark = true;
  vt3test::Start(headless::Script());
  EXPECT_THROW(vt3::RunModesMenu(state), headless::ScriptError);
  EXPECT_EQ(headless::Attr(0, 0), 0x4F);
  EXPECT_NE(ScreenRow(1).find("ТЕСТ АЙЗЕНКА"), std::string::npos);
  EXPECT_EQ(ScreenRow(2), Repeat("░", 80));
  EXPECT_EQ(headless::RowSpan(6, 16, 45), "║        РЕЖИМЫ  РАБОТЫ ПРОГРАММЫ           ║");
  EXPECT_EQ(headless::Attr(6, 17), 0x5F);
  // Item n stands in row 8 + n. The two marks set above belong to items 1 and 3, and item 2 keeps
  // blanks in that place.
  EXPECT_EQ(headless::RowSpan(9, 16, 45), "║<*>    Первичный опрос                     ║");
  EXPECT_EQ(headless::RowSpan(10, 16, 45), "║       Вывод результатов на экран          ║");
  EXPECT_EQ(headless::RowSpan(11, 16, 45), "║<*>    Вывод результатов на печать         ║");
  EXPECT_EQ(headless::RowSpan(13, 16, 45), "║           Окончание работы                ║");
  EXPECT_EQ(headless::Attr(9, 20), 0x1F);
  EXPECT_EQ(headless::Attr(10, 20), 0x3F);  // the selection
  // The shadow keeps the shade characters under it.
  EXPECT_EQ(headless::RowSpan(7, 61, 3), "░░░");
  // The box covers columns 16 to 60. Its shadow is two cells wide on the right, 61 and 62, and
  // below the box it runs from 18 to 62; the cells next to it, 63 and 17, keep 0x0F.
  EXPECT_EQ(headless::Attr(7, 61), 0x07);
  EXPECT_EQ(headless::Attr(7, 62), 0x07);
  EXPECT_EQ(headless::Attr(7, 63), 0x0F);
  EXPECT_EQ(headless::Attr(5, 61), 0x0F);
  EXPECT_EQ(headless::Attr(16, 17), 0x0F);
  EXPECT_EQ(headless::Attr(16, 18), 0x07);
  EXPECT_EQ(headless::Attr(16, 62), 0x07);
  EXPECT_EQ(headless::Attr(16, 63), 0x0F);
}

TEST(ModesMenu, EnterClosingTheHintChoosesTheMode) {
  vt3::RunState state;
  // One Enter does both jobs. If it merely closed the hint, the menu would wait for another key
  // and the script would run out.
  EXPECT_EQ(RunMenu(headless::Script().Keys({kDown, pc::key::F(1), kEnter}), state),
            Mode::kShowResults);

  vt3::RunState again;
  // The semicolon opens the hint just as F1 does.
  vt3test::Start(headless::Script().Key(pc::key::Ascii(';')));
  EXPECT_THROW(vt3::RunModesMenu(again), headless::ScriptError);
  EXPECT_EQ(headless::RowSpan(18, 11, 56),
            "╔" + Repeat("═", 21) + " Подсказка " + Repeat("═", 22) + "╗");
  EXPECT_EQ(headless::RowSpan(19, 12, 52), " При помощи клавиш  ↑ и ↓ подведите инверсную строку");
  EXPECT_EQ(headless::Attr(19, 12), 0x6E);
}

TEST(ModesMenu, AutomaticRunNeedsNoKeys) {
  vt3::RunState state;
  state.autoMode = true;
  vt3test::Start(headless::Script());
  // The same state goes through the three calls, and autoStep counts them. Printing and
  // interpretation are passed over.
  EXPECT_EQ(vt3::RunModesMenu(state), Mode::kTestRun);
  EXPECT_EQ(vt3::RunModesMenu(state), Mode::kShowResults);
  EXPECT_EQ(vt3::RunModesMenu(state), Mode::kEndOfWork);
  EXPECT_EQ(state.autoStep, 3);
  // The title row is blank, so the menu was not even drawn.
  EXPECT_EQ(ScreenRow(1), std::string(80, ' '));
}

TEST(ModesMenu, PointerHoverSelectsAndClickChooses) {
  headless::Options options;
  options.pointerPresent = true;
  vt3::RunState state;
  // Cell (column 30, row 13) in pixels; then the button goes down there.
  headless::Script script;
  // A cell is 8 by 8 pixels, counted from 0, so 12 * 8 is row 12, where item 4 stands. The first
  // event moves there with the button up, the second presses it.
  script.Pointer(29 * 8, 12 * 8, false).Pointer(29 * 8, 12 * 8, true);
  EXPECT_EQ(RunMenu(script, state, options), Mode::kInterpretation);
  EXPECT_FALSE(headless::PointerVisible());

  // A quick click on the item chooses it.
  vt3::RunState quick;
  headless::Script tapped;
  // Press and release come without a gap between them, and the click must still count.
  tapped.Gap(0).Pointer(29 * 8, 11 * 8, true).Pointer(29 * 8, 11 * 8, false);
  EXPECT_EQ(RunMenu(tapped, quick, options), Mode::kPrintResults);

  vt3::RunState hover;
  headless::Script moved;
  // Hovering moves the selection to item 2, but the choice waits for Enter.
  moved.Pointer(29 * 8, 10 * 8, false).Key(kEnter);
  EXPECT_EQ(RunMenu(moved, hover, options), Mode::kShowResults);

  vt3::RunState outside;
  headless::Script away;
  // The row is that of item 4 but column 5 lies left of the box, so the press changes nothing and
  // Down goes from 1 to 2.
  away.Pointer(5 * 8, 12 * 8, true).Key(kDown).Key(kEnter);
  EXPECT_EQ(RunMenu(away, outside, options), Mode::kShowResults);
}

TEST(ModesMenu, WithoutPointerClicksAreIgnored) {
  vt3::RunState state;
  headless::Script script;
  // The same press on item 4 neither selects nor chooses, and Enter takes item 1.
  script.Pointer(29 * 8, 12 * 8, true).Key(kEnter);
  EXPECT_EQ(RunMenu(script, state), Mode::kTestRun);
}

}  // namespace
