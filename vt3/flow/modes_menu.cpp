/*
 * Shows the menu of working modes and returns the mode chosen by keyboard or pointer. In automatic
 * mode nothing is drawn, and each call returns the next step of a fixed sequence. Otherwise
 * RunModesMenu draws the box once and then loops: it takes a key or polls the pointer, redraws the
 * items if the selection moved, and leaves on a choice. The selection is kept in the run state, so
 * the next call starts from the last result.
 */
#include "vt3/flow/modes_menu.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/flow/texts.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr int kBoxColumn = 17;
constexpr int kFirstItemRow = 10;
constexpr int kItemCount = 5;
constexpr std::uint8_t kItem = 0x1F;      // white on blue
constexpr std::uint8_t kSelected = 0x3F;  // white on cyan

constexpr int kUp = 72, kDown = 80, kEnter = 13, kEsc = 27, kF1 = 59;

// The marked form is as wide as the plain one, so either covers the other when redrawn. It is
// empty for the last two items, whose marks are fixed to false.
struct MenuItem {
  std::string_view line, marked;
};
// The position plus one is cast to Mode at the end of RunModesMenu, so the order here must agree
// with that enum.
constexpr std::array<MenuItem, kItemCount> kItems = {{
    {"       Первичный опрос                     "_cp,
     "<*>    Первичный опрос                     "_cp},
    {"       Вывод результатов на экран          "_cp,
     "<*>    Вывод результатов на экран          "_cp},
    {"       Вывод результатов на печать         "_cp,
     "<*>    Вывод результатов на печать         "_cp},
    {"       Интерпретация результатов           "_cp, {}},
    {"           Окончание работы                "_cp, {}},
}};

// Successive calls return the test run, the results and the end of work, as autoStep goes from 0
// to 3. Further calls keep returning the end of work.
Mode AutoMode(RunState& state) {
  switch (state.autoStep) {
    case 0:
      state.autoStep = 1;
      return Mode::kTestRun;
    case 1:
      state.autoStep = 2;
      return Mode::kShowResults;
    default:
      state.autoStep = 3;
      return Mode::kEndOfWork;
  }
}

void WriteAt(int column, int row, std::string_view text, std::uint8_t attr) {
  pc::con::GotoXY(column, row);
  pc::con::SetAttr(attr);
  pc::con::Write(text);
}

void DrawBox() {
  // The 43 inner columns and the two sides make the box 45 wide, from column 17 to 61.
  std::string edge;
  for (int i = 0; i < 43; ++i) edge += "═"_cp;
  std::string thin;
  for (int i = 0; i < 43; ++i) thin += "─"_cp;
  std::string blanks(43, ' ');
  const std::string_view v = "║"_cp;
  WriteAt(kBoxColumn, 6, std::string("╔"_cp) + edge + std::string("╗"_cp), kItem);
  WriteAt(kBoxColumn, 7, v, kItem);
  WriteAt(kBoxColumn + 1, 7, "        РЕЖИМЫ  РАБОТЫ ПРОГРАММЫ           "_cp, 0x5F);
  WriteAt(kBoxColumn + 44, 7, v, kItem);
  WriteAt(kBoxColumn, 8, std::string("╟"_cp) + thin + std::string("╢"_cp), kItem);
  for (int row : {9, 10, 11, 12, 13, 14, 15}) {
    WriteAt(kBoxColumn, row, std::string(v) + blanks + std::string(v), kItem);
  }
  WriteAt(kBoxColumn, 16, std::string("╚"_cp) + edge + std::string("╝"_cp), kItem);
  // The shadow lies two columns to the right and one row down: columns 62 and 63 beside the box,
  // then 45 cells from column 19 on row 17.
  for (int row = 7; row <= 16; ++row) {
    pc::con::GotoXY(kBoxColumn + 45, row);
    RecolourCells(2, 0x07);
  }
  pc::con::GotoXY(kBoxColumn + 2, 17);
  RecolourCells(45, 0x07);
}

void DrawItems(const RunState& state, int selection) {
  const bool marks[kItemCount] = {state.testedMark, state.shownMark, state.printedMark, false,
                                  false};
  PointerHide();
  for (int i = 0; i < kItemCount; ++i) {
    std::string_view line = marks[i] ? kItems[i].marked : kItems[i].line;
    WriteAt(kBoxColumn + 1, kFirstItemRow + i, line, i + 1 == selection ? kSelected : kItem);
  }
  PointerShow();
}

int ItemRowPixel(int selection) {
  // Turns an item number into a pointer height with 8 units to a text row, counted from zero. Item
  // 1 is on row 10, so it gives (10 + 1 - 2) * 8 = 72.
  return (kFirstItemRow + selection - 2) * 8;
}

// Reads keys until one of them is a menu command; F1 shows the hint meanwhile.
int ReadCommand() {
  for (;;) {
    int code = ReadUpperCode();
    if (code == kUp || code == kDown || code == kEnter || code == kEsc) return code;
    if (code == kF1) ShowMenuHint();
  }
}

}  // namespace

Mode RunModesMenu(RunState& state) {
  if (state.autoMode) return AutoMode(state);

  pc::con::SetTextBackground(0);
  pc::con::ClrScr();
  PutCellRun(1, 1, 1920, 0xB0, 0x0F);
  WriteAt(1, 1, kBanner, 0x4F);
  DrawBox();

  int selection = state.menuSelection;
  // A stored value outside 1 to 5 falls back to the first item.
  if (selection < 1 || selection > kItemCount) selection = 1;
  DrawItems(state, selection);
  PointerShow();
  PointerMove((kBoxColumn + 1) * 8, ItemRowPixel(selection));

  bool cancelled = false;
  PointerPoll poll;
  for (;;) {
    FocusAt(kBoxColumn + 1, kFirstItemRow + selection - 1);
    int previous = selection;
    bool chosen = false;
    if (pc::KeyWaiting()) {
      int command = ReadCommand();
      // Drops the keys still waiting, so a held arrow key does not run on through the items.
      pc::FlushKeys();
      if (command == kEsc) {
        cancelled = true;
        break;
      }
      if (command == kEnter) break;
      if (command == kUp && selection > 1) --selection;
      if (command == kDown && selection < kItemCount) ++selection;
      if (selection != previous) {
        // The pointer follows the selection and keeps its column. Left on the old item, it would
        // pull the selection back at the next poll.
        pc::PointerState at = pc::ReadPointer();
        PointerMove(at.x, ItemRowPixel(selection));
      }
    } else {
      PollPointer(poll);
      // The polled position counts from zero, the screen from one.
      int row = poll.row + 1, column = poll.column + 1;
      bool onItem = PointerAvailable() && row >= kFirstItemRow &&
                    row < kFirstItemRow + kItemCount && column >= kBoxColumn + 2 &&
                    column <= kBoxColumn + 43;
      if (onItem) {
        selection = row - kFirstItemRow + 1;
        chosen = poll.left;
      }
      // Waits for input only when this turn changed nothing, so the loop does not spin and a new
      // selection is drawn at once.
      if (!chosen && selection == previous) pc::WaitInputUntil(pc::kNoDeadline);
    }
    // Comes before the exit below, so an item picked with the pointer is highlighted before the
    // menu closes.
    if (selection != previous) DrawItems(state, selection);
    if (chosen) break;
  }

  const Mode result =
      (cancelled || selection == kItemCount) ? Mode::kEndOfWork : static_cast<Mode>(selection);
  // The result is stored instead of the selection, so after Esc the end of work is remembered, not
  // the item that was highlighted.
  state.menuSelection = static_cast<int>(result);
  PointerHide();
  pc::con::SetAttr(kModeAttr);
  return result;
}

void ShowMenuHint() {
  PointerHide();
  // The hint changes the colour, so the current one is saved here and put back after its window
  // closes.
  std::uint8_t attr = pc::con::Attr();
  OpenWindow(12, 19, 67, 22, " Подсказка "_cp, 0x60, 0x67, true);
  pc::con::SetAttr(0x6E);
  pc::con::ClrScr();
  std::string first;
  first += " При помощи клавиш  "_cp;
  first += '\x18';  // the arrow glyphs
  first += " и "_cp;
  first += '\x19';
  first += " подведите инверсную строку"_cp;
  PutCellText(1, 1, first, 0x6E);
  PutCellText(1, 2, "  к  нужному режиму  работы и нажмите клавишу  ENTER"_cp, 0x6E);
  pc::PeekKey();
  CloseWindow();
  pc::con::SetAttr(attr);
  PointerShow();
}

}  // namespace vt3
