/*
 * Checks when a repaint moves a band of rows with the terminal's scroll region instead of writing
 * them again. ScrollsToward is asked directly for the bands it finds, while the other tests go
 * through Change, which paints one screen, drops those bytes and returns what the second paint
 * adds. The start of that output tells whether a region was set and how the lines were moved.
 */
#include "platform/terminal/terminal_scroll.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_screen.h"
#include "scroll_screens.h"

namespace {

using pc::term::Scroll;
using scrolltest::ListScreen;
using scrolltest::ScrollingCaps;
using scrolltest::ViewerScreen;

// The bytes of the change from `before` to `after` on a painter that showed `before`.
std::string Change(const pc::term::Caps& caps, const pc::Screen& before, const pc::Screen& after,
                   int termCols = pc::kCols) {
  pc::term::Painter painter;
  painter.caps = caps;
  painter.termCols = termCols;
  std::string out;
  painter.Paint(before, out);
  out.clear();
  painter.Paint(after, out);
  return out;
}

// The first bytes of `out`, as many as `start` has.
std::string Start(const std::string& out, const std::string& start) {
  return out.substr(0, start.size());
}

// Builds the painter's memory of a screen without painting. Marking the rows as known matters,
// since rows not so marked are not offered for scrolling.
pc::term::Shown ShownOf(const pc::Screen& screen) {
  pc::term::Shown shown;
  for (int r = 0; r < pc::kRows; ++r) {
    for (int c = 0; c < pc::kCols; ++c) {
      shown.cells[r][c] = screen.cells[r][c];
    }
    shown.rowKnown[r] = true;
  }
  return shown;
}

// A Scroll holds the first and last row of the band, counted from 0 and both included, and the
// number of lines, which is positive when the text moves up.
TEST(TerminalScroll, OnlyRowsIdenticalInAllColumnsAreMoved) {
  struct Case {
    pc::Screen before, after;
    Scroll first;
  };
  const Case cases[] = {
      // The menu's left columns differ from row 20 on: the band ends above it.
      {ListScreen(0, 11), ListScreen(1, 12), {11, 19, 1}},
      // The bar's row, and the row it left, are not the rows they were.
      {ListScreen(3, 3), ListScreen(2, 2), {12, 19, -1}},
      {ViewerScreen(0), ViewerScreen(1), {2, 21, 1}},
      {ViewerScreen(1), ViewerScreen(4), {2, 21, 3}},
      {ViewerScreen(4), ViewerScreen(2), {2, 21, -2}},
  };
  for (const Case& c : cases) {
    const std::vector<Scroll> found = pc::term::ScrollsToward(ShownOf(c.before), c.after, 3);
    // front() on an empty vector is undefined, so the test must stop here if nothing was found.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), c.first)
        << found.front().top << ".." << found.front().bottom << " by " << found.front().lines;
  }
  // Rows the terminal does not know are never moved.
  pc::term::Shown unknown = ShownOf(ViewerScreen(0));
  for (bool& known : unknown.rowKnown) known = false;
  EXPECT_TRUE(pc::term::ScrollsToward(unknown, ViewerScreen(1), 3).empty());
}

TEST(TerminalScroll, OneLineDownAtTheBottomOfTheListScrollsTheBand) {
  const std::string scrolled = Change(ScrollingCaps(), ListScreen(0, 11), ListScreen(1, 12));
  // Rows 11 to 19 are 12 to 20 for the terminal. A newline on the last row of the region moves the
  // band up by one, and ESC [r then gives the whole screen back.
  EXPECT_EQ(Start(scrolled, "\x1B[12;20r\x1B[20H\n\x1B[r"), "\x1B[12;20r\x1B[20H\n\x1B[r");
  pc::term::Caps rewriting = ScrollingCaps();
  rewriting.scrollRegion = false;
  const std::string rewritten = Change(rewriting, ListScreen(0, 11), ListScreen(1, 12));
  // A region's closing "r" is followed directly by the ESC of the next move, so this pair of bytes
  // shows that a region was set.
  EXPECT_EQ(rewritten.find("r\x1B"), std::string::npos);
  EXPECT_LT(scrolled.size() * 2, rewritten.size())
      << scrolled.size() << " against " << rewritten.size();
}

TEST(TerminalScroll, LinesAtOnceOrOneByOneWhicheverIsShorter) {
  struct Case {
    bool counted;  // the terminal moves n lines at once
    int from, to;
    std::string moves;
  };
  const Case cases[] = {
      {true, 1, 4, "\x1B[22H\n\n\n"},      {true, 0, 5, "\x1B[22H\x1B[5S"},
      {false, 0, 5, "\x1B[22H\n\n\n\n\n"}, {true, 4, 2, "\x1B[3H\x1BM\x1BM"},
      {true, 4, 1, "\x1B[3H\x1B[3T"},      {false, 4, 1, "\x1B[3H\x1BM\x1BM\x1BM"},
  };
  for (const Case& c : cases) {
    pc::term::Caps caps = ScrollingCaps();
    // Three lines up take three newlines, one byte fewer than ESC [3S, but five take ESC [5S, four
    // bytes against five. Downwards a single step, ESC M, is two bytes: two steps tie with the
    // counted form and are still sent singly, and three lose to it.
    caps.linesUp = caps.linesDown = c.counted;
    const std::string out = Change(caps, ViewerScreen(c.from), ViewerScreen(c.to));
    const std::string start = "\x1B[3;22r" + c.moves + "\x1B[r";
    EXPECT_EQ(Start(out, start), start) << c.from << " to " << c.to;
  }
}

TEST(TerminalScroll, TerminalsWithoutARegionAreWrittenAsBefore) {
  pc::term::Caps none = ScrollingCaps();
  none.scrollRegion = false;
  pc::term::Caps noLines = ScrollingCaps();
  // With neither the single nor the counted way up, a region alone is of no use for moving up.
  noLines.lineUp.clear();
  noLines.linesUp = false;
  const std::string plain = Change(pc::term::Caps{}, ViewerScreen(0), ViewerScreen(1));
  EXPECT_EQ(plain.find("r\x1B"), std::string::npos);
  EXPECT_EQ(Change(none, ViewerScreen(0), ViewerScreen(1)).find("r\x1B"), std::string::npos);
  EXPECT_EQ(Change(noLines, ViewerScreen(0), ViewerScreen(1)).find("r\x1B"), std::string::npos);
  // Downwards that terminal still scrolls.
  EXPECT_EQ(Start(Change(noLines, ViewerScreen(1), ViewerScreen(0)), "\x1B[3;22r"), "\x1B[3;22r");
}

TEST(TerminalScroll, AScrollThatCostsMoreIsNotTaken) {
  pc::Screen before;
  before.cursorShape = pc::CursorShape::kHidden;
  before.cells[3][0].ch = 'a';
  before.cells[4][0].ch = 'b';
  pc::Screen after = before;
  after.cells[2][0].ch = 'a';
  after.cells[3][0].ch = 'b';
  after.cells[4][0].ch = ' ';
  // Writing the three changed cells takes 15 bytes in all, so moving the two letters as a band
  // does not pay.
  EXPECT_EQ(Change(ScrollingCaps(), before, after), "\x1B[3Ha\x1B[4Hb\x1B[5H ");
}

TEST(TerminalScroll, AWiderTerminalGetsItsOwnColoursInTheLineThatComesIn) {
  const std::string out = Change(ScrollingCaps(), ViewerScreen(0), ViewerScreen(1), 100);
  // At 100 columns the incoming line also reaches beyond the painted screen. Terminals may fill it
  // with the current background, so the attributes are reset before the region is set.
  EXPECT_EQ(Start(out, "\x1B[0m\x1B[3;22r"), "\x1B[0m\x1B[3;22r");
}

}  // namespace
