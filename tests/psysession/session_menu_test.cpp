/*
 * Runs the whole program from its main menu on scripted keys, checking the way into the register
 * and out again, and the colours taken from the settings file. Both tests work in the fixture's
 * temporary folder and read the screen through a tick handler, set before the run starts.
 */
#include "psysession/session_menu.h"

#include <gtest/gtest.h>

#include "core/settings/settings.h"
#include "session_fixture.h"

namespace {

using pc::key::Ascii;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using sessiontest::Seen;

class SessionMenu : public sessiontest::SessionScreen {
 protected:
  // Unlike the fixture's Run, this sets no colour scheme or sound and returns the program's exit
  // code; the caller checks that the script was used up.
  static int RunMenu(const headless::Script& script) {
    headless::Install(script);
    sessiontest::Screens().clear();
    pc::SetTickHandler(sessiontest::KeepScreen);
    return headless::Run([] { psysession::PsySessionMain(); });
  }
};

TEST_F(SessionMenu, LeadsToTheRegisterAndOut) {
  Seed({sessiontest::Person("Иванов", "Пётр", "20100101")});
  // Into the register and back, then Esc with the exit refused by "-", and at last the exit
  // confirmed by "+".
  EXPECT_EQ(RunMenu(headless::Script().Keys(
                {kEnter, kEsc, kEsc, Ascii('-'), kDown, kDown, kEnter, Ascii('+')})),
            0);
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_TRUE(Seen(" Испытуемые и сеансы тестирования. "));
  EXPECT_TRUE(Seen("──>Регистр испытуемых: поиск, занесение, исправление, удаление, импорт."));
  EXPECT_TRUE(Seen("Иванов Пётр"));
  EXPECT_TRUE(Seen("Вы действительно хотите выйти (+/-) ?"));
  EXPECT_TRUE(Seen(" Тестирование "));
}

// The attribute of the menu's title as the first tick of the run saw it.
std::uint8_t& SeenTitleAttr() {
  static std::uint8_t attr = 0;
  return attr;
}

TEST_F(SessionMenu, TakesTheColoursOfZorsSettings) {
  struct Case {
    char mode;
    std::uint8_t title;
  };
  for (const Case c : {Case{'c', 0x74}, Case{'m', 0x04}, Case{'n', 0x0F}}) {
    zor::Settings settings = zor::DefaultSettings();
    settings.colourMode = c.mode;
    ASSERT_TRUE(zor::WriteSettingsFile(zor::kSettingsFileName, settings));
    headless::Install(headless::Script().Keys({kEsc, Ascii('+')}));
    // Zero means not seen yet. Without this reset the second case would still hold the first one's
    // 0x74, as the handler keeps only the first non-zero value.
    SeenTitleAttr() = 0;
    pc::SetTickHandler([] {
      if (SeenTitleAttr() == 0) SeenTitleAttr() = headless::Attr(1, 24);
    });
    EXPECT_EQ(headless::Run([] { psysession::PsySessionMain(); }), 0);
    EXPECT_EQ(SeenTitleAttr(), c.title) << c.mode;
  }
}

}  // namespace
