/*
 * Runs the whole program through zor::ZorMain with scripted keys and checks the main menu. A test
 * first writes zor.ini, or leaves it out, then RunZor installs the keys, arms a glimpse for a
 * chosen moment and runs until the program exits. The glimpse shows the menu or a message in
 * mid-run, while the live screen afterwards holds the farewell. Scripted keys come 100 ms apart,
 * and the glimpse times are chosen to fall between them, so adding a key means working out the
 * time again.
 */
#include "zor/shell/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace {

using pc::key::Ascii;
using pc::key::kDown;
using pc::key::kEnd;
using pc::key::kEnter;
using pc::key::kEsc;
using zortest::GlimpseAttr;
using zortest::GlimpseSpan;

// Screen rows of items 0 to 7. The gaps at 11, 12 and 14 are blank rows that separate the settings
// and exit items from the tests.
constexpr int kItemRows[] = {5, 6, 7, 8, 9, 10, 13, 15};

class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override { zortest::StartScreen(headless::Script()); }
  // zor.ini with the given colour mode and sounds off.
  static void WriteSettings(char colourMode) {
    zor::SetDefaultSettings();
    zor::settings.colourMode = colourMode;
    zor::SaveSettings();
    // Clears the mode from memory again, so the program can get it only by reading zor.ini.
    zor::SetDefaultSettings();
  }
  static int RunZor(const headless::Script& script, std::uint64_t glimpseFromMs) {
    headless::Install(script);
    zortest::ArmGlimpse(glimpseFromMs);
    // ZorMain finishes by ending the program, which Run turns into a returned status. Installing
    // the script above replaces the empty one from SetUp.
    return headless::Run([] { zor::ZorMain(); });
  }
  // The highlighted item in the glimpse, by the attribute of column 30.
  static int GlimpseHighlight(std::uint8_t selectedAttr) {
    // Gives -1 when no item has the attribute and 99 when more than one does, so a highlight left
    // behind on an old item fails the comparison as surely as a missing one.
    int found = -1;
    for (int i = 0; i < 8; ++i) {
      if (GlimpseAttr(kItemRows[i], 30) == selectedAttr) {
        found = found < 0 ? i : 99;
      }
    }
    return found;
  }
  static void ExpectFarewell() {
    EXPECT_EQ(headless::RowSpan(5, 23, 34), "Спасибо за использование системы !");
    EXPECT_EQ(headless::RowSpan(2, 10, 27), "Вы провозились с системой с");
    EXPECT_TRUE(headless::ScriptDone());
  }
  testsupport::WorkInTempFolder folder_;
};

TEST_F(MainMenu, DrawsTheMainScreen) {
  WriteSettings('c');
  EXPECT_EQ(RunZor(headless::Script().Keys({kEsc, Ascii('+')}), 0), 0);
  EXPECT_EQ(
      GlimpseSpan(0, 0, 80), "╔" + [] {
        // Built in a loop because this character takes several bytes in UTF-8, so the string
        // constructor that repeats one char cannot make it. With the corners the row is 80
        // columns.
        std::string s;
        for (int i = 0; i < 78; ++i) {
          s += "═";
        }
        return s;
      }() + "╗");
  EXPECT_EQ(GlimpseSpan(1, 31, 24), " Основное меню системы. ");
  EXPECT_EQ(GlimpseAttr(1, 31), 0x74);
  EXPECT_EQ(GlimpseSpan(2, 0, 2), "╠═");
  EXPECT_EQ(GlimpseSpan(2, 78, 2), "═╣");
  EXPECT_EQ(GlimpseSpan(5, 30, 27), " Тест ЯМПОЛЬСКОГО (полный) ");
  EXPECT_EQ(GlimpseSpan(6, 30, 28), " Тест ЯМПОЛЬСКОГО (простой) ");
  EXPECT_EQ(GlimpseSpan(7, 30, 20), " Тест ЛИРИ (полный) ");
  EXPECT_EQ(GlimpseSpan(8, 30, 21), " Тест ЛИРИ (простой) ");
  EXPECT_EQ(GlimpseSpan(9, 30, 22), " Тест ЛЮШЕРА (полный) ");
  EXPECT_EQ(GlimpseSpan(10, 30, 23), " Тест ЛЮШЕРА (простой) ");
  EXPECT_EQ(GlimpseSpan(13, 30, 22), " Проведение установок ");
  EXPECT_EQ(GlimpseSpan(15, 30, 7), " Выход ");
  for (int row : {11, 12, 14}) {
    EXPECT_EQ(GlimpseSpan(row, 1, 78), std::string(78, ' ')) << row;
  }
  EXPECT_EQ(GlimpseHighlight(0x31), 0);
  EXPECT_EQ(GlimpseAttr(6, 30), 0x70);
  EXPECT_EQ(GlimpseSpan(20, 0, 26), "╠═══ Вы выбрали работу : ═");
  EXPECT_EQ(GlimpseSpan(20, 78, 2), "═╣");
  // This line describes the highlighted item, here item 0, and changes as the highlight moves.
  EXPECT_EQ(GlimpseSpan(21, 0, 42), "╟──>Работа с базами по тесту ЯМПОЛЬСКОГО. ");
  EXPECT_EQ(GlimpseSpan(21, 79, 1), "║");
  EXPECT_EQ(GlimpseSpan(23, 0, 1), "╚");
  EXPECT_EQ(GlimpseSpan(24, 11, 10), "↑ ↓ → ← - ");
  EXPECT_EQ(GlimpseAttr(24, 0), 0x03);
  EXPECT_EQ(pc::GetCursorShape(), pc::CursorShape::kNormal) << "shown again at the end";
}

TEST_F(MainMenu, DecliningTheExitKeepsTheItem) {
  WriteSettings('c');
  // Down, Down, Esc, "-" by 400 ms; the glimpse at 440 ms sees the menu again.
  int status = RunZor(
      headless::Script().Keys({kDown, kDown, kEsc, Ascii('-')}).After(200).Keys({kEsc, kEnter}),
      440);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(GlimpseHighlight(0x31), 2);
  EXPECT_EQ(GlimpseSpan(17, 11, 58), std::string(58, ' ')) << "the question is gone";
  // The two blanks matter: in columns 34 and 35 the longer line of item 0 had letters, which must
  // not remain.
  EXPECT_EQ(GlimpseSpan(21, 0, 36), "╟──>Работа с базами по тесту ЛИРИ.  ");
  ExpectFarewell();
}

TEST_F(MainMenu, ExitItemAsksTheSameQuestion) {
  WriteSettings('c');
  // End goes straight to the last item and Enter opens the question at 200 ms. The answer comes at
  // least 200 ms later, so the glimpse at 250 ms finds the question still open.
  EXPECT_EQ(RunZor(headless::Script().Keys({kEnd, kEnter}).After(200).Key(Ascii('+')), 250), 0);
  EXPECT_EQ(GlimpseSpan(17, 19, 43), "Вы действительно хотите выйти в DOS (+/-) ?");
  ExpectFarewell();
}

TEST_F(MainMenu, LeavingAnActionComesBackToItsItem) {
  WriteSettings('c');
  // Item 3 chosen at 400 ms finds no lyrtest.dbf here; its message is closed at 500 ms, and at
  // 540 ms the menu waits again with item 3 highlighted.
  int status = RunZor(headless::Script()
                          .Keys({kDown, kDown, kDown, kEnter, kEnter})
                          .After(200)
                          .Keys({kEsc, kEnter}),
                      540);
  EXPECT_EQ(status, 0);
  // The menu returns to the item that was chosen and does not start again from item 0.
  EXPECT_EQ(GlimpseHighlight(0x31), 3);
  EXPECT_EQ(GlimpseSpan(1, 31, 24), " Основное меню системы. ");
  ExpectFarewell();
}

TEST_F(MainMenu, ColourModeComesFromTheSettings) {
  WriteSettings('m');
  EXPECT_EQ(RunZor(headless::Script().Keys({kEsc, Ascii('+')}), 0), 0);
  // Mode 'm' has its own attributes: the selected item is 0x71 where 'c' gives 0x31, and the
  // others are 0x03 instead of 0x70.
  EXPECT_EQ(GlimpseAttr(5, 30), 0x71);
  EXPECT_EQ(GlimpseAttr(6, 30), 0x03);
  EXPECT_EQ(GlimpseAttr(1, 31), 0x04);
  EXPECT_EQ(GlimpseAttr(0, 0), 0x07);
}

TEST_F(MainMenu, MissingSettingsAreReportedBeforeTheTitleAndAgainAtTheMenu) {
  // This test depends on the file being absent, so it stops at once if the folder already has one.
  ASSERT_FALSE(std::filesystem::exists("zor.ini"));
  // The first message goes at 100 ms; the glimpse at 150 ms sees the second one.
  int status =
      RunZor(headless::Script().Keys({kEnter, kEnter}).After(100).Keys({kEsc, kEnter}), 150);
  EXPECT_EQ(status, 0);
  // Only the first sentence of the message is compared. Seeing it after the first Enter has closed
  // one message shows that it appears twice.
  EXPECT_EQ(GlimpseSpan(11, 11, 23), "Не найден файл ZOR.INI!");
  EXPECT_EQ(GlimpseAttr(11, 11), 0x4F);
  ExpectFarewell();
  EXPECT_FALSE(std::filesystem::exists("zor.ini"));
}

}  // namespace
