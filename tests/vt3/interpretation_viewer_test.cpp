/*
 * Writes small `vt3.int` files into a temporary folder, shows them with scripted keys and reads
 * the screen back. `View` starts afresh each time, so every call begins at the first page and its
 * keys say how far to turn. A viewer still waiting for a key when the script runs out gives false,
 * and the page it stopped on stays on the screen for the checks.
 */
#include "vt3/flow/interpretation_viewer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/cp866.h"
#include "screen_support.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using vt3test::ScreenRow;

class ViewerTest : public ::testing::Test {
 protected:
  // The name is relative, so it relies on `dir` having made the temporary folder the current one.
  void Write(const std::string& utf8) { testsupport::WriteFile("vt3.int", pc::ToCp866(utf8)); }
  // Shows the file with these keys; returns whether the viewer ended (not waiting).
  bool View(std::initializer_list<pc::KeyCode> keys) {
    vt3test::Start(headless::Script().Keys(keys));
    try {
      vt3::ShowInterpretation();
      return true;
    } catch (const headless::ScriptError&) {
      return false;
    }
  }
  testsupport::WorkInTempFolder dir;
};

std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST_F(ViewerTest, PagesTabsAndLineEnds) {
  Write("Первая\r\n\tс табуляцией\r\nконец#\r\nВторая страница#Третья#");
  // No keys: the viewer stops at the wait under the first page.
  EXPECT_FALSE(View({}));
  EXPECT_EQ(Trimmed(ScreenRow(1)), "Первая");
  // The tab moves to column 8, the next multiple of 8.
  EXPECT_EQ(Trimmed(ScreenRow(2)), "        с табуляцией");
  EXPECT_EQ(Trimmed(ScreenRow(3)), "конец");
  // The cursor counts rows from 0 while `ScreenRow` counts from 1, so this is the row of "конец",
  // just after its five letters.
  EXPECT_EQ(pc::CursorRow(), 2);  // "#" right after the text: no line end
  EXPECT_EQ(pc::CursorCol(), 5);

  EXPECT_FALSE(View({pc::key::Ascii(' ')}));
  EXPECT_EQ(Trimmed(ScreenRow(1)), "");  // the line end after "#" opens the page
  EXPECT_EQ(Trimmed(ScreenRow(2)), "Вторая страница");

  // A key without a character gives two codes and turns two pages.
  EXPECT_FALSE(View({pc::key::kDown}));
  EXPECT_EQ(Trimmed(ScreenRow(1)), "Третья");

  // Three pages need three keys; the last one ends the viewer.
  EXPECT_TRUE(View({pc::key::Ascii(' '), pc::key::Ascii(' '), pc::key::Ascii(' ')}));
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(ViewerTest, OtherControlBytesAreBlanks) {
  // Only the ESC byte turns into a blank. The "[2J" after it stays as ordinary text and clears
  // nothing.
  Write("А\a\a\aБ\bВ\x1b[2JГ\x7fД\fЕ#");
  EXPECT_FALSE(View({}));
  EXPECT_EQ(Trimmed(ScreenRow(1)), "А   Б В [2JГ Д Е");
  EXPECT_TRUE(headless::Tones().empty()) << "no bell rang";
}

TEST_F(ViewerTest, EscLeavesAtOnce) {
  Write("Один#Два#");
  // One key is enough although a second page remains.
  EXPECT_TRUE(View({pc::key::kEsc}));
  EXPECT_EQ(Trimmed(ScreenRow(1)), "Один");
}

TEST_F(ViewerTest, TabPastTheLastColumnStays) {
  // From column 75 the next tab stop is 80, outside the columns 0 to 79, so the tab is dropped and
  // "Y" follows directly.
  Write(std::string(75, 'x') + "\tY#");
  EXPECT_FALSE(View({}));
  EXPECT_EQ(ScreenRow(1), std::string(75, 'x') + "Y    ");
}

TEST_F(ViewerTest, FileWithoutAFinalMarkEndsWithItsLastPage) {
  Write("Один#Два без конца");
  EXPECT_FALSE(View({pc::key::Ascii(' ')}));
  EXPECT_EQ(Trimmed(ScreenRow(1)), "Два без конца");
  // The text after the last "#" counts as a page, so two keys are needed, one for each page.
  EXPECT_TRUE(View({pc::key::Ascii(' '), pc::key::Ascii(' ')}));
}

TEST_F(ViewerTest, MissingFileIsReported) {
  EXPECT_FALSE(View({}));
  EXPECT_NE(headless::ScreenText().find(" Ошибка выполнения "), std::string::npos);
  EXPECT_NE(headless::ScreenText().find("      Файл  не  найден  :       vt3.int"),
            std::string::npos);
  EXPECT_EQ(headless::Attr(19, 30), 0x4E);
  // One key closes the error window but leaves the viewer waiting, so it takes two to end.
  EXPECT_FALSE(View({pc::key::kEnter}));  // the error window, then its own wait
  EXPECT_TRUE(View({pc::key::kEnter, pc::key::kEnter}));
  // F1 brings up the explanation of the error; the script then runs out and leaves it on the
  // screen.
  vt3test::Start(headless::Script().Key(pc::key::F(1)));
  EXPECT_THROW(vt3::ShowInterpretation(), headless::ScriptError);
  const std::string screen = headless::ScreenText();
  EXPECT_NE(screen.find("На вашем диске не найден файл vt3.int, "), std::string::npos) << screen;
  EXPECT_EQ(headless::Attr(8, 44), 0x0F);  // the name in white on black
}

TEST_F(ViewerTest, FolderOfThatNameIsAMissingFile) {
  std::filesystem::create_directory("vt3.int");
  // The name exists but cannot be read as a file, and the message must be the same as for a
  // missing one.
  EXPECT_FALSE(View({}));
  EXPECT_NE(headless::ScreenText().find("      Файл  не  найден  :       vt3.int"),
            std::string::npos);
}

TEST_F(ViewerTest, ShippedTextHasPagesThatFitTheScreen) {
  // The environment variable, when set, takes the place of the folder fixed at build time.
  const char* stage = std::getenv("WORKDIR_STAGE");
  std::filesystem::path shipped = stage != nullptr
                                      ? std::filesystem::path(stage) / "vt3.int"
                                      : std::filesystem::path(VT3_STAGE_DIR) / "vt3.int";
  std::string text = testsupport::ReadFile(shipped);
  ASSERT_FALSE(text.empty()) << shipped;
  // With the final mark in place, the loop below reaches all of the text and leaves no page
  // unchecked.
  EXPECT_EQ(text.back(), '#');
  int pages = 0;
  std::size_t start = 0, end;
  while ((end = text.find('#', start)) != std::string::npos) {
    std::string page = text.substr(start, end - start);
    // Line ends plus one: a page with 25 of them would need a 26th row and fail.
    int rows = 1;
    for (char c : page) rows += c == '\n';
    EXPECT_LE(rows, 25) << "page " << pages + 1;
    // The first line end of the page must be CR LF. A page with no line end fails too, since
    // `npos` + 1 is 0 and not `npos`.
    EXPECT_EQ(page.find('\n'), page.find("\r\n") + 1) << "page " << pages + 1;
    ++pages;
    start = end + 1;
  }
  EXPECT_GE(pages, 5);
  std::filesystem::copy_file(shipped, "vt3.int");
  std::initializer_list<pc::KeyCode> keys = {};
  EXPECT_FALSE(View(keys));
  EXPECT_NE(headless::ScreenText().find("ТЕСТА АЙЗЕНКА"), std::string::npos);
  EXPECT_NE(headless::ScreenText().find("Esc - выход"), std::string::npos);
}

}  // namespace
