/*
 * Drives the program from start to exit. ZorMain sets the colours and start time, loads the
 * settings, deals with interrupted runs and then loops over the main menu, whose table pairs each
 * visible item with an action and a test. RunAction carries out the choice between a save and a
 * restore of the whole screen, and its result tells the loop whether to reload the settings and
 * redraw. The loop itself has no end: the way out is ConfirmExit, which returns only when the user
 * declines.
 */
#include "zor/shell/main_menu.h"

#include <string>

#include "core/records/test_kind.h"
#include "platform/base/cp866.h"
#include "zor/operations/blank_operations.h"
#include "zor/operations/database_menu.h"
#include "zor/settings/settings.h"
#include "zor/settings/settings_dialog.h"
#include "zor/shell/exit_screen.h"
#include "zor/shell/interrupted_runs.h"
#include "zor/shell/main_screen.h"
#include "zor/shell/title_screen.h"
#include "zor/ui/menu.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

enum class Action { kDatabaseMenu, kSimpleRun, kSettingsDialog, kExit };

struct MainEntry {
  MenuItem item;
  // Chooses the branch in RunAction; test matters only to the database menu and the simple run.
  Action action;
  TestKind test = TestKind::kYampolsky;  // left out by the entries that serve no test
};

// The position in this table is the menu selection, so ZorMain can use the selected index
// directly. Rows need not be consecutive: the gaps at 11, 12 and 14 set the settings and exit
// items apart.
constexpr MainEntry kMainMenu[] = {
    {{5, 30, " Тест ЯМПОЛЬСКОГО (полный) "_cp, "──>Работа с базами по тесту ЯМПОЛЬСКОГО."_cp},
     Action::kDatabaseMenu,
     TestKind::kYampolsky},
    {{6, 30, " Тест ЯМПОЛЬСКОГО (простой) "_cp,
      "──>Заполнение бланка и получение результата по тесту ЯМПОЛЬСКОГО."_cp},
     Action::kSimpleRun,
     TestKind::kYampolsky},
    {{7, 30, " Тест ЛИРИ (полный) "_cp, "──>Работа с базами по тесту ЛИРИ."_cp},
     Action::kDatabaseMenu,
     TestKind::kLeary},
    {{8, 30, " Тест ЛИРИ (простой) "_cp,
      "──>Заполнение бланка и получение результата по тесту ЛИРИ."_cp},
     Action::kSimpleRun,
     TestKind::kLeary},
    {{9, 30, " Тест ЛЮШЕРА (полный) "_cp, "──>Работа с базами по тесту ЛЮШЕРА."_cp},
     Action::kDatabaseMenu,
     TestKind::kLuscher},
    {{10, 30, " Тест ЛЮШЕРА (простой) "_cp,
      "──>Заполнение бланка и получение результата по тесту ЛЮШЕРА."_cp},
     Action::kSimpleRun,
     TestKind::kLuscher},
    {{13, 30, " Проведение установок "_cp, "──>Установки путей до системных БД, цветов и т.д."_cp},
     Action::kSettingsDialog},
    {{15, 30, " Выход "_cp, "──>Выход в DOS."_cp}, Action::kExit},
};

constexpr int kItemCount = static_cast<int>(std::size(kMainMenu));

// Title of each test's simple run and its column, in the order of TestKind.
struct RunTitle {
  std::string_view text;
  int col;
};
// Indexed by the numeric value of TestKind, so a new test needs an entry at the matching place.
constexpr RunTitle kRunTitles[] = {
    {" Тест Ямпольского. "_cp, 28},
    {" Тест ЛИРИ. "_cp, 32},
    {" Тест ЛЮШЕРА. "_cp, 32},
};

void DrawMainScreen() {
  // Reads the file again on every rebuild, so the colours applied next are those stored there.
  LoadSettings();
  ApplyColourScheme(settings.colourMode);
  DrawMainFrame();
}

// Runs the action of an item; returns whether the main screen is to be built anew.
bool RunAction(const MainEntry& entry) {
  switch (entry.action) {
    case Action::kDatabaseMenu:
      ClearRect(0, 0, 24, 79, scheme.screen);
      RunDatabaseMenu(entry.test);
      return false;
    case Action::kSimpleRun:
      DrawSimpleRunScreen(entry.test);
      AddBlank(entry.test, true);
      return false;
    case Action::kSettingsDialog:
      // An abandoned dialog changed nothing, so the restored screen is still right and no rebuild
      // is needed.
      if (RunSettingsDialog() != kSettingsSaved) {
        return false;
      }
      // The file must be written before true is returned, because the rebuild loads the settings
      // from it.
      SaveSettings();
      return true;
    case Action::kExit:
      // Coming back from here means the user chose to stay.
      ConfirmExit();
      return false;
  }
  // Reached only for a value outside the enumeration; the four cases above all return.
  return false;
}

}  // namespace

void DrawMainFrame() {
  DrawDoubleFrame(0, 0, 23, 79, scheme.screen);
  PutText(1, 31, 0, scheme.title, " Основное меню системы. "_cp);
  std::string line;
  line.append("╠"_cp);
  // Together with the two joints this makes 1 + 78 + 1 = 80 characters, the full width, so the
  // rule meets both sides of the frame.
  for (int i = 0; i < 78; ++i) {
    line.append("═"_cp);
  }
  line.append("╣"_cp);
  PutText(2, 0, 80, scheme.screen, line);
  DrawMenuFoot();
}

void DrawSimpleRunScreen(TestKind test) {
  // The test is used as an index without a check, so it must be one of those that have a title.
  const RunTitle& title = kRunTitles[static_cast<int>(test)];
  ClearRect(0, 0, 24, 79, scheme.screen);
  DrawDoubleFrame(0, 0, 23, 79, scheme.screen);
  PutText(2, title.col, 0, scheme.title, title.text);
  PutText(4, 24, 0, scheme.subTitle, " Занесение анкетных данных. "_cp);
}

int ZorMain() {
  // A scheme must be in place before LoadSettings, which may show a message about a missing file.
  // The user's own scheme can be applied only after loading.
  ApplyColourScheme('u');
  // Taken before anything waits for the user, so the farewell screen counts the whole session.
  StartTime = pc::CalendarSeconds();
  LoadSettings();
  ApplyColourScheme(settings.colourMode);
  ShowTitleScreen();
  int selection = 0;
  SetCursorShape(pc::CursorShape::kHidden);
  // Comes after the settings and colours are ready, because a resumed run uses the screen, and
  // before the menu is first drawn.
  TakeUpInterruptedRuns();

  // The menu routine takes bare items, so they are copied out in table order, which keeps its
  // indices valid for kMainMenu.
  MenuItem items[kItemCount];
  for (int i = 0; i < kItemCount; ++i) {
    items[i] = kMainMenu[i].item;
  }
  bool rebuild = true;
  for (;;) {
    if (rebuild) {
      DrawMainScreen();
      rebuild = false;
    }
    // The selection lives outside the loop, so the menu reopens on the item used last.
    KeyCode key = RunMenu(false, MenuExitMode::kFree, items, scheme.menuItem, scheme.menuSelected,
                          selection, 21, scheme.screen);
    if (key == pc::key::kEsc) {
      // If the user declines, the menu simply runs again; nothing was chosen, so no action
      // follows.
      ConfirmExit();
      continue;
    }
    SavedRect saved = SaveRect(0, 0, 24, 79);
    rebuild = RunAction(kMainMenu[selection]);
    // Brings back the menu as it was before the action. After saved settings this is still the old
    // colouring, which the rebuild at the top of the loop then paints over.
    RestoreRect(std::move(saved), 0, 0, 24, 79);
  }
}

}  // namespace zor
