/*
 * Runs the two-level menu of a test's database. RunDatabaseMenu keeps the bar position, the
 * position within each box and whether a box should be open; RunPullDown runs one box and reports
 * through BoxEnd how it was left, which decides the next bar entry. Choices in a box go to
 * DispatchDatabaseWork, except leaving the menu, which is confirmed here. The order of kBar,
 * kBoxes and the cases of DispatchDatabaseWork must agree, because the same index is used for all
 * three.
 */
#include "zor/operations/database_menu.h"

#include <span>
#include <string_view>

#include "core/records/test_kind.h"
#include "platform/base/cp866.h"
#include "zor/operations/blank_operations.h"
#include "zor/ui/menu.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

constexpr int kBarRow = 5;
constexpr int kBarDescriptionRow = 21;
// The box descriptions have a row of their own below the bar's, so both can be on screen together.
constexpr int kBoxDescriptionRow = 22;

constexpr MenuItem kBar[] = {
    {kBarRow, 5, " Бланки "_cp, "──>Работа с бланками ответов."_cp},
    {kBarRow, 30, " Результаты "_cp, "──>Получение результатов."_cp},
    {kBarRow, 65, " Выход "_cp, "──>Выход в основное меню системы. Справка о разработчиках."_cp},
};

// The order matters: DispatchDatabaseWork tells these entries apart by their index, 0 to 2.
constexpr MenuItem kBlanksBox[] = {
    {7, 6, " Заполнение бланка "_cp, "─────>Заполнение бланка ответов."_cp},
    {8, 6, " Коррекция бланка  "_cp, "─────>Просмотр и коррекция бланка ответов."_cp},
    {9, 6, " Удаление бланка   "_cp, "─────>Удаление бланка ответов."_cp},
};
constexpr MenuItem kResultsBox[] = {
    {7, 31, " Получение результата "_cp,
     "─────>Анализ бланка ответов и получение бланка результатов."_cp},
};
constexpr MenuItem kExitBox[] = {
    {7, 55, " Выход в основное меню "_cp, "─────>Завершить сеанс работы с данным тестом."_cp},
    {8, 55, " Право распространения "_cp,
     "─────>Просмотр информации о разработчиках и праве распространения."_cp},
};

// The box under each bar entry: its frame and its entries.
struct PullDown {
  // Screen rows and columns of the frame, both ends included; the entries' own coordinates in the
  // MenuItem tables must lie inside it.
  int top, left, bottom, right;
  std::span<const MenuItem> entries;
};

constexpr PullDown kBoxes[] = {
    {6, 5, 10, 25, kBlanksBox},
    {6, 30, 8, 53, kResultsBox},
    {6, 54, 9, 78, kExitBox},
};

constexpr int kBarCount = static_cast<int>(std::size(kBar));
// Index of the exit entry in kBar; it must follow if the bar is reordered.
constexpr int kExitEntry = 2;

// The menu titles, in the order of TestKind.
constexpr std::string_view kTitles[] = {
    " Тест Ямпольского. "_cp,
    "     Тест ЛИРИ.    "_cp,
    "    Тест ЛЮШЕРА.   "_cp,
};

bool ConfirmLeave() {
  return AskKey(16, "Вы хотите выйти в основное меню системы (+/-) ?"_cp, "+-", '+') == '+';
}

void DrawMenuScreen(TestKind test) {
  DrawDoubleFrame(0, 0, 23, 79, scheme.screen);
  PutText(2, 28, 0, scheme.title, kTitles[static_cast<int>(test)]);
  PutText(3, 26, 0, scheme.subTitle, " Меню работы с базами. "_cp);
  DrawMenuFoot();
  SetCursorShape(pc::CursorShape::kHidden);
}

// kLeft and kRight move to the neighbouring box, kClosed goes back to the bar, and kLeaveMenu ends
// the whole menu.
enum class BoxEnd { kLeft, kRight, kClosed, kLeaveMenu };

// Runs the open box of `bar` until it is left.
BoxEnd RunPullDown(TestKind test, int bar, int& selection) {
  const PullDown& box = kBoxes[bar];
  DrawDoubleFrame(box.top, box.left, box.bottom, box.right, scheme.pullDownFrame);
  // Joins the description row to the left border of the screen frame; the plain border is put back
  // when the box closes.
  PutCell(kBoxDescriptionRow, 0, scheme.screen, "╟"_cp[0]);
  BoxEnd end = BoxEnd::kClosed;
  for (;;) {
    const KeyCode key = RunMenu(false, MenuExitMode::kBox, box.entries, scheme.menuItem,
                                scheme.menuSelected, selection, kBoxDescriptionRow, scheme.screen);
    if (key == pc::key::kLeft || key == pc::key::kRight) {
      end = key == pc::key::kLeft ? BoxEnd::kLeft : BoxEnd::kRight;
      break;
    }
    if (key == pc::key::kEsc) {
      end = BoxEnd::kClosed;
      break;
    }
    // Only the first exit entry is handled here, because it has to end the loop. The second goes
    // on to DispatchDatabaseWork, whose default case shows the credit.
    if (bar == kExitEntry && selection == 0) {
      if (ConfirmLeave()) {
        // The box stays drawn on this path, since RunDatabaseMenu returns at once and its caller
        // restores the screen.
        return BoxEnd::kLeaveMenu;
      }
      continue;
    }
    // The loop continues after the work, so the box stays open with the same selection.
    DispatchDatabaseWork(test, bar, selection);
  }
  ClearRect(box.top, box.left, box.bottom, box.right, scheme.screen);
  // Columns 1 to 78 only, which leaves the frame at columns 0 and 79 intact.
  ClearRect(kBoxDescriptionRow, 1, kBoxDescriptionRow, 78, scheme.screen);
  PutCell(kBoxDescriptionRow, 0, scheme.screen, "║"_cp[0]);
  return end;
}

}  // namespace

void ShowAuthorCredit() {
  ShowMessage(15, "Тесты автоматизированы коллективом разработчиков системы."_cp);
}

void DispatchDatabaseWork(TestKind test, int barEntry, int boxEntry) {
  switch (barEntry) {
    case 0:
      if (boxEntry == 0) {
        // From this menu a blank is added without the instruction and results of a simple run.
        AddBlank(test, false);
      } else if (boxEntry == 1) {
        CorrectBlank(test);
      } else {
        DeleteBlanks(test);
      }
      break;
    case 1:
      AnalyseBlanks(test);
      break;
    default:
      ShowAuthorCredit();
      break;
  }
}

void RunDatabaseMenu(TestKind test, const std::function<void()>& first) {
  DrawMenuScreen(test);
  // An empty function is allowed and means there is no work to do before the menu.
  if (first) {
    first();
  }
  int bar = 0;
  // One position per bar entry, all starting at 0; RunPullDown takes it by reference, so each box
  // keeps its own between openings.
  int boxSelection[kBarCount] = {};
  bool open = false;
  for (;;) {
    KeyCode key = RunMenu(open, MenuExitMode::kBar, kBar, scheme.menuItem, scheme.menuSelected, bar,
                          kBarDescriptionRow, scheme.screen);
    if (key == pc::key::kEsc) {
      if (ConfirmLeave()) {
        return;
      }
      // Refusing to leave starts the bar afresh: no box open and the first entry selected.
      open = false;
      bar = 0;
      continue;
    }
    if (key == pc::key::kDown) {
      // Nothing is opened here; the flag goes to RunMenu on the next pass.
      open = true;
      continue;
    }
    if (key == pc::key::kUp) {
      continue;
    }
    switch (RunPullDown(test, bar, boxSelection[bar])) {
      case BoxEnd::kLeft:
        // The bar wraps round: left from entry 0 goes to 2, and right from 2 goes to 0. The open
        // flag stays set so that the neighbour's box follows.
        bar = bar > 0 ? bar - 1 : kBarCount - 1;
        open = true;
        break;
      case BoxEnd::kRight:
        bar = bar + 1 < kBarCount ? bar + 1 : 0;
        open = true;
        break;
      case BoxEnd::kClosed:
        open = false;
        break;
      case BoxEnd::kLeaveMenu:
        return;
    }
  }
}

}  // namespace zor
