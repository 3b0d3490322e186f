/*
 * Checks where the visible cursor stands in reader mode, so that a screen reader can follow the
 * focus. A table gives keys, a screen to run and the cursor positions expected in order; one
 * parameterised test plays each row and compares the recorded positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "screen_support.h"
#include "tests/support/shown_cursor.h"
#include "vt3/flow/modes_menu.h"
#include "vt3/flow/questionnaire.h"
#include "vt3/windows/line_editor.h"
#include "vt3/windows/operator_errors.h"

namespace {

namespace key = pc::key;
using testsupport::FocusCase;
using testsupport::ShownCursor;
using testsupport::VisibleAt;

// Positions are row and column from 0, and each row lists as many of them as keys.
const FocusCase kCases[] = {
    {"TheHighlightedMode",
     {key::kDown, key::kDown, key::kUp, key::kEnter},
     [] {
       vt3::RunState state;
       vt3::RunModesMenu(state);
     },
     VisibleAt({{9, 17}, {10, 17}, {11, 17}, {10, 17}})},
    {"TheMenuHintsFirstLine",
     {key::F(1), key::kEnter},
     [] {
       vt3::RunState state;
       vt3::RunModesMenu(state);
     },
     VisibleAt({{9, 17}, {19, 12}})},
    {"TheQuestionThenTheAnswerBar",
     {key::kDown, key::kUp, key::kEnter},
     [] {
       pc::SetFocus(5, 14);  // where the question put it
       vt3::AskYesNo();
     },
     VisibleAt({{5, 14}, {11, 34}, {10, 34}})},
    {"TheTypingPositionOfAField",
     {key::Ascii('a'), key::Ascii('b'), key::kEnter},
     [] {
       std::string text;
       // The label starts in column 5 and is six characters long, so typing begins in column 11,
       // index 10, and moves on by one per letter.
       vt3::EditField("Поле: "_cp, 5, 8, 20, 0x1E, 0x1F, 0x1E, text);
     },
     VisibleAt({{7, 10}, {7, 11}, {7, 12}})},
    {"AWindowsFirstLineAndBackAfterIt",
     {key::F(1), key::kEnter, key::kEnter},
     [] {
       pc::SetFocus(3, 3);
       vt3::ShowFileMissing("vt3.int");
       // This wait comes after the window has closed, so its position shows that the focus set at
       // 3, 3 is back.
       pc::WaitKey();
     },
     VisibleAt({{19, 12}, {7, 10}, {3, 3}})},
};

class Vt3ReaderFocus : public testing::TestWithParam<FocusCase> {};

TEST_P(Vt3ReaderFocus, TheCursorStandsOnWhatHasTheFocus) {
  const FocusCase& c = GetParam();
  vt3test::Start(testsupport::ScriptOf(c), testsupport::KeepingShownCursors());
  // Switched on before the screen runs, so that its first position is already recorded in reader
  // mode.
  pc::SetReaderMode(true);
  c.screen();
  EXPECT_EQ(testsupport::ShownCursors(), c.shown);
  EXPECT_TRUE(headless::ScriptDone());
}

// GoogleTest accepts only letters, digits and underscores in generated names, so case names should
// stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Screens, Vt3ReaderFocus, testing::ValuesIn(kCases),
                         testsupport::FocusCaseName);

}  // namespace
