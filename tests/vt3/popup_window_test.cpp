/*
 * Opens pop-up windows over a screen filled with x and reads the cells back, checking frames,
 * shadows, clipping and what closing brings back. Windows nest: closing the newest restores the
 * screen, text attribute and output window found under it. Window calls count columns and rows
 * from 1 while the headless readers count from 0, so column 10 is read at index 9.
 */
#include "vt3/windows/popup_window.h"

#include <gtest/gtest.h>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "screen_support.h"

namespace {

class PopupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vt3test::Start(headless::Script());
    pc::con::SetAttr(0x1F);
    pc::con::ClrScr();
    // The fill shows which cells a window overwrites, and its 0x1F shows which ones it only
    // recolours.
    for (int row = 1; row <= 25; ++row) vt3::PutCellRun(1, row, 80, 'x', 0x1F);
  }
};

TEST_F(PopupWindowTest, FrameTitleAndShadow) {
  vt3::OpenWindow(10, 5, 30, 8, " Окно "_cp, 0x2E, 0x2F, true);
  EXPECT_EQ(headless::RowSpan(4, 9, 21), "╔══════ Окно ═══════╗");
  EXPECT_EQ(headless::RowSpan(5, 9, 21), "║xxxxxxxxxxxxxxxxxxx║");  // the inside is not cleared
  EXPECT_EQ(headless::RowSpan(7, 9, 21), "╚═══════════════════╝");
  EXPECT_EQ(headless::Attr(4, 17), 0x2E);  // title
  EXPECT_EQ(headless::Attr(4, 9), 0x2F);   // frame
  // Shadow: two columns right of rows y1+1..y2, and the row below from x1+2 to x2+2.
  EXPECT_EQ(headless::Attr(4, 30), 0x1F);
  for (int row = 5; row <= 7; ++row) {
    EXPECT_EQ(headless::Attr(row, 30), 0x07);
    EXPECT_EQ(headless::Attr(row, 31), 0x07);
    EXPECT_EQ(headless::Attr(row, 32), 0x1F);
  }
  EXPECT_EQ(headless::Attr(8, 10), 0x1F);
  EXPECT_EQ(headless::Attr(8, 11), 0x07);
  EXPECT_EQ(headless::Attr(8, 31), 0x07);
  EXPECT_EQ(headless::CellAt(8, 31).ch, 'x');  // the characters stay
  // The output window is the inside of the frame: 10..30 by 5..8 shrinks to 11..29 by 6..7.
  auto win = pc::con::Window();
  EXPECT_EQ(win.x1, 11);
  EXPECT_EQ(win.y1, 6);
  EXPECT_EQ(win.x2, 29);
  EXPECT_EQ(win.y2, 7);
}

TEST_F(PopupWindowTest, NoShadowAtTheRightOrBottomEdge) {
  // The shadow would reach column 79 + 2 = 81 in one case and row 25 + 1 = 26 in the other, both
  // off the 80 by 25 screen.
  for (auto [x2, y2] : {std::pair{79, 10}, std::pair{40, 25}}) {
    vt3::OpenWindow(30, 5, x2, y2, {}, 0x70, 0x70, true);
    // Index x2 counted from 0 is the column just right of the frame, where a shadow would begin.
    EXPECT_EQ(headless::Attr(6, x2 < 80 ? x2 : 0), 0x1F) << x2;
    if (y2 < 25) {
      EXPECT_EQ(headless::Attr(y2, 35), 0x1F) << y2;
    }
    vt3::CloseWindow();
  }
}

TEST_F(PopupWindowTest, SecondWindowMakesTheFirstSingleAndClosingRestores) {
  const std::string before = headless::ScreenText();
  vt3::OpenWindow(5, 3, 40, 12, " Первое "_cp, 0x4E, 0x47, true);
  // The first window is changed after it opens, so closing the second must bring back this later
  // content and attribute.
  pc::con::SetAttr(0x4E);
  pc::con::ClrScr();
  const std::string first = headless::ScreenText();
  vt3::OpenWindow(20, 8, 60, 15, " Второе "_cp, 0x2E, 0x2F, true);
  EXPECT_EQ(headless::RowSpan(2, 4, 36), "┌───────────── Первое ─────────────┐");
  EXPECT_EQ(headless::Attr(2, 18), 0x47);  // the title takes the frame colour
  EXPECT_EQ(headless::RowSpan(7, 19, 1), "╔");
  vt3::CloseWindow();
  EXPECT_EQ(headless::ScreenText(), first);
  EXPECT_EQ(headless::Attr(2, 18), 0x4E);
  EXPECT_EQ(pc::con::Attr(), 0x4E);
  vt3::CloseWindow();
  EXPECT_EQ(headless::ScreenText(), before);
  EXPECT_EQ(pc::con::Attr(), 0x1F);
  EXPECT_EQ(pc::con::Window().x2, 80);
  vt3::CloseWindow();  // nothing open: nothing happens
  EXPECT_EQ(headless::ScreenText(), before);
}

TEST_F(PopupWindowTest, LongTitleIsCut) {
  // Columns 10 to 17 leave six cells between the corners, so six letters of the title remain.
  vt3::OpenWindow(10, 5, 17, 8, "ABCDEFGHIJKL", 0x2E, 0x2F, false);
  EXPECT_EQ(headless::RowSpan(4, 9, 8), "╔ABCDEF╗");
}

TEST_F(PopupWindowTest, CellWritesAreClippedToTheOutputWindow) {
  vt3::OpenWindow(10, 5, 20, 8, {}, 0x2E, 0x2F, false);
  // Column 7 is relative to the output window, whose inside is nine columns wide, so only abc
  // fits, in columns 7 to 9.
  vt3::PutCellText(7, 1, "abcdef", 0x4F);
  EXPECT_EQ(headless::RowSpan(5, 9, 12), "║xxxxxxabc║x");
  pc::con::GotoXY(8, 2);
  // Ten cells are asked for from column 8, but only columns 8 and 9 exist, at screen indexes 17
  // and 18.
  vt3::RecolourCells(10, 0x70);
  EXPECT_EQ(headless::Attr(6, 16), 0x1F);
  EXPECT_EQ(headless::Attr(6, 17), 0x70);
  EXPECT_EQ(headless::Attr(6, 18), 0x70);
  EXPECT_EQ(headless::Attr(6, 19), 0x2F);  // the frame is outside the output window
  EXPECT_EQ(pc::con::WhereX(), 8);
}

}  // namespace
