/*
 * Sets the program up from the settings of its folder and runs the main menu. PsySessionMain first
 * deals with work left over from earlier runs, then loops: it draws the screen, lets the user
 * choose, and calls the action that stands beside the chosen item in kMainMenu. The loop has no
 * end of its own; the program stops in ConfirmExit, through pc::Exit.
 */
#include "psysession/session_menu.h"

#include <string>

#include "core/settings/settings.h"
#include "platform/base/cp866.h"
#include "psysession/register_list.h"
#include "psysession/sitting/result_correct.h"
#include "psysession/sitting/result_delete.h"
#include "psysession/sitting/sitting.h"
#include "psysession/testing_run.h"
#include "zor/settings/settings.h"
#include "zor/ui/menu.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace psysession {

namespace {

using zor::scheme;

enum class Action { kRegister, kTesting, kExit };

// The action stands beside its item, so the menu can be reordered without a change to the loop
// that carries it out.
struct MainEntry {
  zor::MenuItem item;
  Action action;
};

constexpr MainEntry kMainMenu[] = {
    {{8, 33, " Испытуемые "_cp,
      "──>Регистр испытуемых: поиск, занесение, исправление, удаление, импорт."_cp},
     Action::kRegister},
    {{11, 33, " Тестирование "_cp,
      "──>Тестирование испытуемого: выбор испытуемого и батареи тестов."_cp},
     Action::kTesting},
    {{14, 33, " Выход "_cp, "──>Выход из программы."_cp}, Action::kExit},
};
constexpr int kItemCount = static_cast<int>(std::size(kMainMenu));

// zor's settings of the working folder: the colours, the sound, and the folders of the
// databases and texts that the sittings use.
void ApplySettings() {
  // The defaults go in first and the file is read over them; the colours and the sound are set
  // last because they depend on the outcome.
  zor::settings = zor::DefaultSettings();
  zor::ReadSettingsFile(zor::kSettingsFileName, zor::settings);
  zor::ApplyColourScheme(zor::settings.colourMode);
  zor::SetSoundOn(zor::settings.soundOn == 1);
}

void DrawMainScreen() {
  zor::ClearRect(0, 0, 24, 79, scheme.screen);
  zor::DrawDoubleFrame(0, 0, 23, 79, scheme.screen);
  zor::PutText(1, 24, 0, scheme.title, " Испытуемые и сеансы тестирования. "_cp);
  std::string line("╠"_cp);
  // 78 characters between the two corner pieces make the full 80 columns.
  for (int i = 0; i < 78; ++i) {
    line.append("═"_cp);
  }
  zor::PutText(2, 0, 80, scheme.screen, line.append("╣"_cp));
  zor::DrawMenuFoot();
}

void ConfirmExit() {
  // Any other answer returns to the loop, which draws the menu again.
  if (zor::AskKey(16, "Вы действительно хотите выйти (+/-) ?"_cp, "+-", '+') == '+') {
    zor::ClearRect(0, 0, 24, 79, 0x07);
    pc::Exit(0);
  }
}

}  // namespace

int PsySessionMain() {
  ApplySettings();
  zor::SetCursorShape(pc::CursorShape::kHidden);
  DrawMainScreen();
  // These three run once, before the menu can start anything new, and after ApplySettings, which
  // sets the folders of the databases.
  sitting::FinishDeletions();
  sitting::FinishCorrections();
  sitting::OfferInterruptedSittings();
  // Declared outside the loop, so that what one testing run leaves in it is there for the next.
  TestingRun testing;
  zor::MenuItem items[kItemCount];
  for (int i = 0; i < kItemCount; ++i) {
    // RunMenu takes bare items; they are copied in the same order, so `selection` indexes
    // kMainMenu as well.
    items[i] = kMainMenu[i].item;
  }
  int selection = 0;
  for (;;) {
    DrawMainScreen();
    const zor::KeyCode key = zor::RunMenu(false, zor::MenuExitMode::kFree, items, scheme.menuItem,
                                          scheme.menuSelected, selection, 21, scheme.screen);
    // Esc is tested before the action, as the selection may then stand on any item.
    if (key == pc::key::kEsc || kMainMenu[selection].action == Action::kExit) {
      ConfirmExit();
    } else if (kMainMenu[selection].action == Action::kTesting) {
      RunTesting(testing);
    } else {
      RunRegister();
    }
  }
}

}  // namespace psysession
