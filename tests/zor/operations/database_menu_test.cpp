/*
 * Drives the database menu with scripted keys on a headless screen and checks what it showed along
 * the way. `Run` starts the screen, empties the recorded views, installs `KeepView` as the tick
 * handler and then enters the menu, which has to return by itself once the script has led it out.
 * During the run `KeepView` stores each changed screen, so a test can afterwards ask what appeared
 * and in which order, while direct reads of the screen see only its last state. The list of views
 * is shared by all tests, so a run has to begin by clearing it.
 */
#include "zor/operations/database_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"
#include "zor/shell/main_menu.h"
#include "zor/ui/screen.h"

namespace {

using pc::key::Ascii;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kLeft;
using pc::key::kRight;
using pc::key::kUp;

// The screen and the attributes of the bar's first cells at every timer tick that changed
// them.
struct Seen {
  std::string text;
  // Row 5 at columns 5, 30 and 65, where the labels " Бланки ", " Результаты " and " Выход "
  // begin. Moving the highlight changes attributes and not letters, so these cells tell which
  // entry is selected.
  std::uint8_t barAttr[3];
};

std::vector<Seen>& Views() {
  static std::vector<Seen> views;
  return views;
}

void KeepView() {
  Seen s{headless::ScreenText(),
         {headless::Attr(5, 5), headless::Attr(5, 30), headless::Attr(5, 65)}};
  // Only the last stored view is compared. A screen that comes back later is therefore stored
  // again, and indexes into the list follow time. The emptiness test comes first because `back()`
  // needs an element.
  if (Views().empty() || Views().back().text != s.text ||
      std::memcmp(Views().back().barAttr, s.barAttr, 3) != 0) {
    Views().push_back(std::move(s));
  }
}

// The views in order that show `text`, by index.
std::vector<std::size_t> ViewsWith(std::string_view text) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < Views().size(); ++i) {
    if (Views()[i].text.find(text) != std::string::npos) {
      found.push_back(i);
    }
  }
  return found;
}

// The box that is open in a view, by the text of its first entry.
std::string OpenBox(const Seen& view) {
  // The frame before the entry and the blank after it are part of the match. The help line
  // "──>Выход в основное меню системы." holds the same words but has no "║ " right before them, so
  // it does not count as an open box.
  for (const char* first : {"Заполнение бланка", "Получение результата", "Выход в основное меню"}) {
    if (view.text.find(std::string("║ ") + first + " ") != std::string::npos) {
      return first;
    }
  }
  return "";
}

class DatabaseMenu : public ::testing::Test {
 protected:
  void Run(const headless::Script& script, zor::TestKind test = zor::TestKind::kYampolsky) {
    zortest::StartScreen(script);
    // Cleared here and not once per fixture, since one test may call `Run` several times and read
    // `Views().front()` as the first screen of the latest run.
    Views().clear();
    pc::SetTickHandler(KeepView);
    zor::RunDatabaseMenu(test);
    // Fails when the menu returned before it had read all the keys, even if the screens look
    // right.
    EXPECT_TRUE(headless::ScriptDone());
  }
  // The sequence of boxes opened, each once while it stays open.
  static std::vector<std::string> BoxesOpened() {
    // Equal neighbours are merged, and an empty string stands for views with no box. Views of "",
    // A, A, "" give "", A, ""; a box that is closed and opened again is listed twice.
    std::vector<std::string> boxes;
    for (const Seen& v : Views()) {
      std::string box = OpenBox(v);
      if (boxes.empty() || boxes.back() != box) {
        boxes.push_back(box);
      }
    }
    return boxes;
  }
  testsupport::WorkInTempFolder folder_;
};

TEST_F(DatabaseMenu, ScreenOfEachTest) {
  struct Case {
    zor::TestKind test;
    const char* title;
  };
  // The titles are padded to the same 19 characters, so one search pattern, the frame and the
  // blanks before the title, fixes the column for all three.
  for (const Case c : {Case{zor::TestKind::kYampolsky, " Тест Ямпольского. "},
                       Case{zor::TestKind::kLeary, "     Тест ЛИРИ.    "},
                       Case{zor::TestKind::kLuscher, "    Тест ЛЮШЕРА.   "}}) {
    Run(headless::Script().Keys({kEsc, Ascii('+')}), c.test);
    // The title and the highlight are taken from the first recorded view. The `RowSpan` and `Attr`
    // checks read the screen after the menu has returned, so they also require that it leaves its
    // drawing in place.
    const Seen& first = Views().front();
    EXPECT_NE(first.text.find(std::string("║") + "                           " + c.title),
              std::string::npos)
        << first.text;
    EXPECT_EQ(headless::RowSpan(3, 26, 23), " Меню работы с базами. ");
    EXPECT_EQ(headless::Attr(2, 28), zor::scheme.title);
    EXPECT_EQ(headless::Attr(3, 26), zor::scheme.subTitle);
    EXPECT_EQ(headless::RowSpan(5, 5, 8), " Бланки ");
    EXPECT_EQ(headless::RowSpan(5, 30, 12), " Результаты ");
    EXPECT_EQ(headless::RowSpan(5, 65, 7), " Выход ");
    EXPECT_EQ(headless::RowSpan(20, 0, 26), "╠═══ Вы выбрали работу : ═");
    EXPECT_EQ(headless::RowSpan(20, 78, 2), "═╣");
    EXPECT_EQ(headless::RowSpan(21, 0, 30), "╟──>Работа с бланками ответов.");
    EXPECT_EQ(first.barAttr[0], zor::scheme.menuSelected);
  }
}

TEST_F(DatabaseMenu, BoxesFollowTheBarAndWrap) {
  // Right moves the bar to the results with no box open, Down opens their box, and from then on
  // the box follows the bar: Right to the exit, Right again wraps to the blanks, Left wraps back
  // to the exit. The first Esc closes the box, the second asks, and '+' leaves.
  Run(headless::Script().Keys({kRight, kDown, kRight, kRight, kLeft, kEsc, kEsc, Ascii('+')}));
  EXPECT_EQ(BoxesOpened(),
            (std::vector<std::string>{"", "Получение результата", "Выход в основное меню",
                                      "Заполнение бланка", "Выход в основное меню", ""}));
  const std::size_t results = ViewsWith("Получение результата").front();
  EXPECT_NE(
      Views()[results].text.find("╟─────>Анализ бланка ответов и получение бланка результатов."),
      std::string::npos);
  EXPECT_EQ(Views()[results].barAttr[1], zor::scheme.menuSelected);
  // Found by the second entry of the exit box, because the words of the first one also begin the
  // help line expected below.
  const std::size_t exit = ViewsWith("Право распространения").front();
  EXPECT_NE(Views()[exit].text.find("──>Выход в основное меню системы. Справка о разработчиках."),
            std::string::npos);
  // The box's frame and its entries as they stand.
  EXPECT_NE(Views()[exit].text.find("╔═══════════════════════╗"), std::string::npos);
  EXPECT_NE(Views()[exit].text.find("║ Выход в основное меню ║"), std::string::npos);
  EXPECT_NE(Views()[exit].text.find("║ Право распространения ║"), std::string::npos);
}

TEST_F(DatabaseMenu, EscInABoxOnlyClosesIt) {
  // Enter opens the first box; Esc closes it and clears row 22; the second Esc asks.
  Run(headless::Script().Keys({kEnter, kEsc, kEsc, Ascii('+')}));
  EXPECT_EQ(BoxesOpened(), (std::vector<std::string>{"", "Заполнение бланка", ""}));
  const std::vector<std::size_t> asked =
      ViewsWith("Вы хотите выйти в основное меню системы (+/-) ?");
  ASSERT_FALSE(asked.empty());
  // The box is already gone when the question appears, so the first Esc closed it without asking.
  EXPECT_EQ(OpenBox(Views()[asked.front()]), "");
  EXPECT_EQ(headless::RowSpan(22, 0, 2), "║ ");
  EXPECT_EQ(headless::RowSpan(9, 5, 21), "                     ");
}

TEST_F(DatabaseMenu, DecliningToLeavePutsTheHighlightBackOnBlanks) {
  // No box is open here, so the first Esc asks at once. The pause after '-' gives the tick handler
  // time to record the menu between the two questions; the loop below needs such a view.
  Run(headless::Script()
          .Keys({kRight, kRight, kEsc, Ascii('-')})
          .After(200)
          .Keys({kEsc, Ascii('+')}));
  const std::vector<std::size_t> asked =
      ViewsWith("Вы хотите выйти в основное меню системы (+/-) ?");
  ASSERT_EQ(asked.size(), 2U);
  // Between the two questions the bar is back on its first entry.
  bool back = false;
  for (std::size_t i = asked.front(); i < asked.back(); ++i) {
    // Both cells are checked: the first entry has to be highlighted and the exit entry, where the
    // bar stood, has to be plain again.
    back = back || (Views()[i].barAttr[0] == zor::scheme.menuSelected &&
                    Views()[i].barAttr[2] == zor::scheme.menuItem);
  }
  EXPECT_TRUE(back);
}

TEST_F(DatabaseMenu, TheCreditReturnsToTheBox) {
  // Left wraps to the exit, the first Down opens its box and the second moves to the credit. Enter
  // shows the credit, and after the pause another Enter dismisses it. Up and Enter then choose the
  // exit entry, which '+' confirms.
  Run(headless::Script()
          .Keys({kLeft, kDown, kDown, kEnter})
          .After(200)
          .Keys({kEnter, kUp, kEnter, Ascii('+')}));
  const std::vector<std::size_t> credit =
      ViewsWith("Тесты автоматизированы коллективом разработчиков");
  ASSERT_FALSE(credit.empty());
  EXPECT_EQ(OpenBox(Views()[credit.front()]), "Выход в основное меню");
  // After the credit the box is still open and leaving it leaves the menu.
  EXPECT_EQ(OpenBox(Views().back()), "Выход в основное меню");
  EXPECT_FALSE(ViewsWith("Вы хотите выйти в основное меню системы (+/-) ?").empty());
}

TEST_F(DatabaseMenu, DecliningTheExitEntryStaysInTheBox) {
  Run(headless::Script().Keys({kLeft, kDown, kEnter, Ascii('-'), kEnter, Ascii('+')}));
  // The declined question and the confirmed one are two separate views. The second Enter needs no
  // arrow key before it, so the selection stays on the exit entry.
  EXPECT_EQ(ViewsWith("Вы хотите выйти в основное меню системы (+/-) ?").size(), 2U);
  // No empty string at the end: the box stays on the screen during both questions and while
  // leaving.
  EXPECT_EQ(BoxesOpened(), (std::vector<std::string>{"", "Выход в основное меню"}));
}

TEST_F(DatabaseMenu, DeletingReachesTheTestsDatabase) {
  // No lyrtest.dbf here: the operation reports it and the box stays.
  Run(headless::Script().Keys({kEnter, kDown, kDown, kEnter, kEnter, kEsc, kEsc, Ascii('+')}),
      zor::TestKind::kLeary);
  const std::vector<std::size_t> failed =
      ViewsWith("Ошибка открытия файла с тестами (lyrtest.dbf) !");
  ASSERT_FALSE(failed.empty());
  EXPECT_EQ(OpenBox(Views()[failed.front()]), "Заполнение бланка");
  EXPECT_NE(Views()[failed.front()].text.find("─────>Удаление бланка ответов."), std::string::npos);
}

TEST_F(DatabaseMenu, TheMainMenuReachesTheMenuAndTheSimpleRun) {
  zortest::StartScreen(headless::Script());
  zor::SaveSettings();
  // The full Yampolsky test and back; the simple one, which finds no database here; the end.
  headless::Install(
      headless::Script().Keys({kEnter, kEsc, Ascii('+'), kDown, kEnter, kEnter, kEsc, Ascii('+')}));
  Views().clear();
  pc::SetTickHandler(KeepView);
  EXPECT_EQ(headless::Run([] { zor::ZorMain(); }), 0);
  EXPECT_TRUE(headless::ScriptDone());
  const std::vector<std::size_t> menu = ViewsWith(" Меню работы с базами. ");
  ASSERT_FALSE(menu.empty());
  EXPECT_NE(Views()[menu.front()].text.find(" Тест Ямпольского. "), std::string::npos);
  const std::vector<std::size_t> failed =
      ViewsWith("Ошибка открытия файла с тестами (tyatest.dbf) !");
  ASSERT_EQ(failed.size(), 1U);
  // The error comes after the last view of the database menu, so it belongs to the simple run and
  // not to the full test entered first.
  EXPECT_GT(failed.front(), menu.back());
  EXPECT_NE(Views()[failed.front()].text.find(" Занесение анкетных данных. "), std::string::npos);
}

}  // namespace
