/*
 * Checks that in reader mode the text cursor stands on whatever has the focus, and that without
 * the mode it stays hidden. A case pairs a key script with a function that opens a screen and with
 * the cursor places expected, one for each key waited for. RunCase plays the case with the cursor
 * states recorded, and the two parameterised tests run it with the mode on and off.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/shown_cursor.h"
#include "zor/ui/line_editor.h"
#include "zor/ui/list_browser.h"
#include "zor/ui/menu.h"
#include "zor/ui/message_box.h"
#include "zor/ui/option_field.h"

namespace {

namespace key = pc::key;
using testsupport::FocusCase;
using testsupport::ShownCursor;
using testsupport::VisibleAt;

const zor::MenuItem kItems[] = {
    {5, 30, " Первый "_cp, "──>Первый."_cp},
    {6, 30, " Второй "_cp, "──>Второй."_cp},
    {8, 30, " Выход "_cp, "──>Выход."_cp},
};

constexpr std::string_view kLines[] = {"one", "two", "three"};

const zor::OptionChoice kChoices[] = {{4, 20, "М"_cp}, {4, 24, "Ж"_cp}};

const FocusCase kCases[] = {
    {"MenuItems",
     {key::kDown, key::kDown, key::kUp, key::kEnter},
     [] {
       // Selection starts at 0, so down, down, up visits rows 5, 6, 8 and 6; Enter ends on the
       // last of these and adds no further place.
       int selection = 0;
       zor::RunMenu(false, zor::MenuExitMode::kFree, kItems, 0x70, 0x31, selection, 21, 0x71);
     },
     VisibleAt({{5, 30}, {6, 30}, {8, 30}, {6, 30}})},
    {"ListRows",
     {key::kDown, key::kDown, key::kEsc},
     [] { zor::PickFromList(5, "Choose"_cp, kLines, 0); },
     VisibleAt({{7, 35}, {8, 35}, {9, 35}})},
    {"TheTypingPositionOfAField",
     {pc::key::Ascii('a'), pc::key::Ascii('b'), key::kHome, key::kEnter},
     [] {
       // Five characters and the terminator fit. The two letters move the cursor from column 10 to
       // 12, and Home takes it back to 10.
       char buffer[6] = {};
       zor::SetCursorShape(pc::CursorShape::kHidden);
       zor::EditLine(3, 10, 'K', buffer, "XXXXX", 0x3E, 0x1E);
     },
     VisibleAt({{3, 10}, {3, 11}, {3, 12}, {3, 10}})},
    {"TheChosenOption",
     {key::kRight, key::kEnter},
     [] {
       int chosen = 0;
       zor::EditOptionField(kChoices, chosen);
     },
     VisibleAt({{4, 20}, {4, 24}})},
    {"TheStartOfAMessage",
     {key::kEnter},
     [] { zor::ShowMessage(10, "Файл не найден."_cp); },
     VisibleAt({{11, 33}})},
    {"TheStartOfAQuestion",
     {key::kEnter},
     [] { zor::AskKey(16, "Вы действительно хотите выйти в DOS (+/-) ?"_cp, "+-", '+'); },
     VisibleAt({{17, 19}})},
    {"TheMenuAgainAfterAMessage",
     {key::kDown, key::kEnter, key::kEnter},
     [] {
       // The first two keys belong to the menu and the third to the message, so the last place is
       // the message text at column 33 and no longer an item.
       int selection = 0;
       zor::RunMenu(false, zor::MenuExitMode::kFree, kItems, 0x70, 0x31, selection, 21, 0x71);
       zor::ShowMessage(10, "Файл не найден."_cp);
     },
     VisibleAt({{5, 30}, {6, 30}, {11, 33}})},
};

class ZorReaderFocus : public testing::TestWithParam<FocusCase> {};

// Runs the case's screen on a reset zor whose cursor is hidden, as its screens keep it.
void RunCase(const FocusCase& c, bool reader) {
  // The recording is set up with the script, before the screen runs. The reader mode is set in
  // both directions, so a case does not inherit it from the one before.
  headless::Install(testsupport::ScriptOf(c), testsupport::KeepingShownCursors());
  zortest::ResetZor();
  pc::SetReaderMode(reader);
  zor::SetCursorShape(pc::CursorShape::kHidden);
  c.screen();
}

TEST_P(ZorReaderFocus, TheCursorStandsOnWhatHasTheFocus) {
  const FocusCase& c = GetParam();
  RunCase(c, true);
  EXPECT_EQ(testsupport::ShownCursors(), c.shown);
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_P(ZorReaderFocus, OffTheModeTheCursorStaysHidden) {
  RunCase(GetParam(), false);
  for (const ShownCursor& shown : testsupport::ShownCursors()) EXPECT_FALSE(shown.visible);
  // The loop above would pass on an empty record, so this makes sure that there was something to
  // look at.
  EXPECT_FALSE(testsupport::ShownCursors().empty());
}

// gtest wants the generated names unique and free of blanks, which is why the cases are named in
// one word.
INSTANTIATE_TEST_SUITE_P(Screens, ZorReaderFocus, testing::ValuesIn(kCases),
                         testsupport::FocusCaseName);

}  // namespace
