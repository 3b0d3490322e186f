/*
 * Plays scripted keys into the list browser on a headless screen and compares the returned key,
 * the position, the marks, the tones and the drawn cells. In the Browse tests, Start loads the
 * script and Run passes the fixture's position to BrowseList, so a script has to end with a key
 * that leaves the list. Cells are read after the return or from a picture taken while the list was
 * waiting. The ListStep tests draw nothing and call StepList and FitListPosition directly.
 */
#include "zor/ui/list_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"

namespace {

namespace key = pc::key;

constexpr int kTop = 11, kLeft = 16, kBottom = 22, kRight = 78;
// Both edges belong to the window, hence the + 1: rows 11 to 22 make 12, columns 16 to 78 make 63.
constexpr int kH = kBottom - kTop + 1;
constexpr int kW = kRight - kLeft + 1;

struct Entries {
  explicit Entries(int n) {
    for (int i = 0; i < n; ++i) {
      text.push_back("entry " + std::to_string(i));
    }
    // The views are made once text has stopped growing: a push_back that reallocates moves the
    // strings, and a short string keeps its characters inside itself, so earlier views would
    // dangle.
    for (const std::string& t : text) {
      lines.emplace_back(t);
    }
    marks.assign(static_cast<std::size_t>(n), false);
  }
  std::vector<std::string> text;
  std::vector<std::string_view> lines;
  zor::ListMarks marks;
};

class Browse : public ::testing::Test {
 protected:
  void Start(const headless::Script& script) { zortest::StartScreen(script, 1); }
  // BrowseList moves first_ and cursor_, so a test sets them to choose the start and reads them
  // for the final position. firstMarkable is the lowest index that Ins may mark: -1 opens the
  // whole list to marking, the entry count closes it.
  pc::KeyCode Run(Entries& e, std::int64_t firstMarkable) {
    return zor::BrowseList({.top = kTop,
                            .left = kLeft,
                            .bottom = kBottom,
                            .right = kRight,
                            .title = "Title"_cp,
                            .heading = "Heading"_cp,
                            .filler = "  │  "_cp,
                            .count = static_cast<std::uint32_t>(e.lines.size()),
                            .entry = zor::EntriesOf(e.lines),
                            .marks = &e.marks,
                            .firstMarkable = firstMarkable,
                            .showCount = true},
                           first_, cursor_);
  }
  // A chirp is 523 Hz followed by 587 Hz, so counting the 523 Hz tones gives one per chirp.
  static int Chirps() {
    int n = 0;
    for (const headless::Tone& t : headless::Tones()) {
      n += t.hz == 523 ? 1 : 0;
    }
    return n;
  }
  static std::string RowText(int row) { return headless::RowSpan(row, kLeft, 10); }

  // gtest builds a new fixture for each TEST_F, so a test begins at 0, 0; a loop inside one test
  // has to reset them itself.
  std::uint32_t first_ = 0, cursor_ = 0;
};

// Thirteen entries in 12 rows leave two window positions, first 0 and first 1. End gives first 1
// and cursor 12; PgUp then stops on the top row at entry 1, and a second PgUp reaches 0, 0.
TEST_F(Browse, EndAndPageDownOnOneMoreEntryThanRows) {
  struct Case {
    const char* what;
    std::vector<pc::KeyCode> keys;
    std::uint32_t first, cursor;
  };
  const Case cases[] = {
      {"End", {key::kEnd}, 1, kH},
      {"PgDn goes to the bottom row first", {key::kPgDn}, 0, kH - 1},
      {"then it scrolls the last entry onto the bottom row", {key::kPgDn, key::kPgDn}, 1, kH},
      {"PgUp on the top row goes back a page", {key::kEnd, key::kPgUp, key::kPgUp}, 0, 0},
      {"Down scrolls on the bottom row", {key::kPgDn, key::kDown}, 1, kH},
      {"Up scrolls on the top row", {key::kEnd, key::kPgUp, key::kUp}, 0, 0},
      {"Home", {key::kEnd, key::kHome}, 0, 0},
  };
  for (const Case& c : cases) {
    headless::Script s;
    for (pc::KeyCode k : c.keys) {
      s.Key(k);
    }
    Start(s.Key(key::kEnter));
    Entries e(kH + 1);
    first_ = cursor_ = 0;
    EXPECT_EQ(Run(e, kH + 1), key::kEnter) << c.what;
    EXPECT_EQ(first_, c.first) << c.what;
    EXPECT_EQ(cursor_, c.cursor) << c.what;
    for (int k = 0; k < kH; ++k) {
      EXPECT_EQ(RowText(kTop + k), (e.text[c.first + k] + "    ").substr(0, 10)) << c.what;
    }
    EXPECT_EQ(Chirps(), 0) << c.what;
  }
}

TEST_F(Browse, TheWindowItsBarAndItsScrollMarks) {
  // The 100 ms before Down leave time for the glimpse, which therefore shows the bar on the top
  // row although the list ends on entry 1.
  Start(headless::Script().After(100).Key(key::kDown).Key(key::F(3)));
  zortest::ArmGlimpse();
  Entries e(kH + 1);
  EXPECT_EQ(Run(e, kH + 1), key::F(3));
  EXPECT_EQ(cursor_, 1u);  // a function key keeps the position as Enter does
  EXPECT_EQ(zortest::GlimpseSpan(kTop - 2, kLeft - 1, 1), "╔");
  // The title is centred with a blank on either side: (63 - 1 - 5) / 2 is 28, so its 7 cells begin
  // at column 44.
  EXPECT_EQ(zortest::GlimpseSpan(kTop - 2, kLeft + (kW - 1 - 5) / 2, 7), " Title ");
  EXPECT_EQ(zortest::GlimpseSpan(kTop - 1, kLeft, 8), "Heading ");
  EXPECT_EQ(zortest::GlimpseAttr(kTop - 1, kLeft), zor::scheme.listMarked);
  EXPECT_EQ(zortest::GlimpseSpan(kBottom + 1, kLeft + 2, 12), " Всего:  13 ");
  // Entry 12 lies below the window and nothing lies above it: the down arrow stands at column 76,
  // and the cell before it is plain frame.
  EXPECT_EQ(zortest::GlimpseSpan(kBottom + 1, kRight - 3, 2), "═↓");
  EXPECT_EQ(zortest::GlimpseAttr(kTop, kLeft), zor::scheme.listCursor);
  EXPECT_EQ(zortest::GlimpseAttr(kTop, kRight), zor::scheme.listCursor);
  EXPECT_EQ(zortest::GlimpseAttr(kTop + 1, kLeft), zor::scheme.listText);
  // The list hint without <Ins> while marking is off.
  EXPECT_EQ(zortest::GlimpseSpan(24, 0, 80).find("Ins"), std::string::npos);
  EXPECT_EQ(headless::Attr(kTop + 1, kLeft), zor::scheme.listText);  // the bar is gone
}

TEST_F(Browse, MarkingFromTheFirstMarkableLine) {
  Start(headless::Script()
            .Key(key::kIns)
            .Key(key::kDown)
            .Key(key::kDown)
            .Key(key::kIns)
            .Key(key::kEnter));
  Entries e(5);
  Run(e, 2);
  EXPECT_EQ(e.marks, (zor::ListMarks{false, false, true, false, false}));
  EXPECT_EQ(Chirps(), 0);  // refused silently on entry 0
  EXPECT_EQ(headless::Attr(kTop + 2, kLeft), zor::scheme.listMarked);
}

// The screen as it is at the first tick after a given moment.
struct LateGlimpse {
  // Static because the tick handler is a plain function without an object. The values outlast a
  // test, so at and taken are set again before the handler is installed.
  static inline std::uint64_t at = 0;
  static inline bool taken = false;
  static inline zortest::Snapshot cells;
  // Keeps one picture: it returns while the clock is below at and again once taken is set, so
  // later ticks cannot overwrite the cells.
  static void Take() {
    if (taken || headless::NowMs() < at) {
      return;
    }
    taken = true;
    cells = zortest::TakeSnapshot();
  }
  static std::uint8_t Attr(int row, int col) {
    return cells.at(static_cast<std::size_t>(row) * pc::kCols + static_cast<std::size_t>(col)).attr;
  }
};

TEST_F(Browse, TheBarOfAMarkedEntryAndTheHintThatNamesIns) {
  // Ins comes without a pause and Esc 300 ms later, so a picture at 150 ms falls between them,
  // with entry 0 marked and the bar still on it.
  Start(headless::Script().Key(key::kIns).After(300).Key(key::kEsc));
  LateGlimpse::at = 150;
  LateGlimpse::taken = false;
  pc::SetTickHandler(LateGlimpse::Take);
  Entries e(3);
  Run(e, -1);
  EXPECT_TRUE(e.marks[0]);
  // ASSERT ends the test here if no picture was taken, before the cells are read.
  ASSERT_TRUE(LateGlimpse::taken);
  const std::uint8_t bar = (zor::scheme.listCursor & 0xF0) | zor::scheme.listCursorMarked;
  EXPECT_EQ(LateGlimpse::Attr(kTop, kLeft), bar);
  EXPECT_EQ(LateGlimpse::Attr(kTop, kRight), bar);
  std::string hint;
  for (int c = 0; c < 80; ++c) {
    hint += static_cast<char>(
        LateGlimpse::cells[std::size_t{24} * 80 + static_cast<std::size_t>(c)].ch);
  }
  EXPECT_NE(hint.find("<Ins>"), std::string::npos);
  EXPECT_EQ(headless::Attr(kTop, kLeft), zor::scheme.listMarked);  // left in its own colour
  EXPECT_EQ(headless::RowSpan(24, 0, 80), std::string(80, ' '));   // the hint row restored
}

TEST_F(Browse, UpAtTheTopAndDownAtTheEndAreSilentALetterChirps) {
  Start(headless::Script().Keys({key::kUp, key::kEnd, key::kDown, key::Ascii('a'), key::kEsc}));
  Entries e(3);
  EXPECT_EQ(Run(e, 3), key::kEsc);
  EXPECT_EQ(cursor_, 2u);
  EXPECT_EQ(Chirps(), 1);
}

// The leftover positions 4 and 7 have to come back as 0 and 0. Down and the letter are ignored
// without a tone, unlike a letter on a list that has entries, and F1 still leaves.
TEST_F(Browse, AnEmptyList) {
  Start(headless::Script().After(100).Keys({key::kDown, key::Ascii('a'), key::F(1)}));
  zortest::ArmGlimpse();
  Entries e(0);
  first_ = 4;
  cursor_ = 7;
  EXPECT_EQ(Run(e, -1), key::F(1));
  EXPECT_EQ(first_, 0u);
  EXPECT_EQ(cursor_, 0u);
  EXPECT_EQ(Chirps(), 0);
  EXPECT_EQ(zortest::GlimpseSpan(kTop - 1, kLeft, 7), "Heading");
  for (int r = kTop; r <= kBottom; ++r) {
    EXPECT_EQ(zortest::GlimpseSpan(r, kLeft, 5), "  │  ");
  }
  EXPECT_EQ(zortest::GlimpseSpan(kBottom + 1, kLeft + 2, 12), " Всего:   0 ");
}

TEST_F(Browse, ACursorPastTheEndComesBackOntoTheLastEntry) {
  // As after a deletion that shortened the list: the bar stands on the last entry.
  Start(headless::Script().After(100).Key(key::kIns).Key(key::kEnter));
  zortest::ArmGlimpse();
  Entries e(3);
  // The cursor is cut from 50 to 2, the last index, and the window starts there too because 40
  // lies beyond it. Ins then sets marks[2], within the three flags.
  first_ = 40;
  cursor_ = 50;
  EXPECT_EQ(Run(e, -1), key::kEnter);
  EXPECT_EQ(first_, 2u);
  EXPECT_EQ(cursor_, 2u);
  EXPECT_EQ(e.marks, (zor::ListMarks{false, false, true}));
  EXPECT_EQ(zortest::GlimpseSpan(kTop, kLeft, 7), "entry 2");
  EXPECT_EQ(zortest::GlimpseAttr(kTop, kLeft), zor::scheme.listCursor);
}

TEST_F(Browse, LargeCountsKeepAllTheirDigits) {
  Start(headless::Script().After(100).Key(key::kEsc));
  zortest::ArmGlimpse();
  // Seven digits outgrow the four places given to a small count, so the field widens. The entry
  // callback returns the same literal for each index, which spares building 1234567 strings.
  zor::ListMarks marks(1234567, false);
  zor::BrowseList({.top = kTop,
                   .left = kLeft,
                   .bottom = kBottom,
                   .right = kRight,
                   .title = "T"_cp,
                   .heading = {},
                   .filler = {},
                   .count = static_cast<std::uint32_t>(marks.size()),
                   .entry = [](std::uint32_t) { return std::string_view("x"); },
                   .marks = &marks,
                   .firstMarkable = -1,
                   .showCount = true},
                  first_, cursor_);
  EXPECT_EQ(zortest::GlimpseSpan(kBottom + 1, kLeft + 2, 15), " Всего:1234567 ");
}

TEST_F(Browse, PickFromAListLongerThanThePopUp) {
  Start(headless::Script().After(100).Keys({key::kEnd, key::kEnter}));
  zortest::ArmGlimpse();
  Entries e(30);
  zortest::FillPattern();
  const zortest::Snapshot before = zortest::TakeSnapshot();
  EXPECT_EQ(zor::PickFromList(5, "Choose"_cp, e.lines, 3), 29);
  EXPECT_EQ(zortest::GlimpseSpan(5, 37 - 3, 1), "╔");  // L = 37, frame from L - 3
  EXPECT_EQ(zortest::GlimpseSpan(22, 37 - 3, 1), "╚");
  EXPECT_EQ(zortest::GlimpseSpan(6, 35, 6), "Choose");
  EXPECT_EQ(zortest::GlimpseSpan(7, 35, 7), "entry 0");
  EXPECT_EQ(zortest::GlimpseSpan(10, 35, 7), "entry 3");  // the bar on the current entry
  EXPECT_EQ(zortest::GlimpseAttr(10, 35), zor::scheme.listCursor);
  EXPECT_EQ(zortest::TakeSnapshot(), before);
}

TEST_F(Browse, PickFromListGivesMinusOneAfterEsc) {
  Start(headless::Script().Keys({key::kDown, key::kEsc}));
  Entries e(3);
  EXPECT_EQ(zor::PickFromList(5, "Choose"_cp, e.lines, 0), -1);
}

TEST(ListStep, WhatAKeyDoesToThePosition) {
  using zor::ListChange;
  // Fits in 32 unsigned bits but lies above 2147483647, so a step computed in signed 32-bit values
  // would go wrong.
  constexpr std::uint32_t kHuge = 4'000'000'000;  // more entries than a test could hold
  struct Case {
    const char* what;
    std::uint32_t count, rows;
    std::int64_t firstMarkable;
    zor::ListPosition at;
    pc::KeyCode key;
    zor::ListPosition to;
    // kNone and kRefused both leave the position alone; in the Browse tests the first kind of key
    // is silent and the second chirps.
    ListChange change;
  };
  // A page step is rows - 1, so one line stays in view: with 10 rows, {0, 9} goes to {9, 18}. The
  // window stops at count - rows: from {18, 27} the step would give 27 and is cut to 20. With 4
  // entries in 10 rows first stays 0, where an unsigned 4 - 10 would wrap round, and End reports
  // kPage although the window has not moved.
  const Case cases[] = {
      {"Down inside the window", 30, 10, -1, {0, 3}, key::kDown, {0, 4}, ListChange::kBar},
      {"Down on the bottom row", 30, 10, -1, {0, 9}, key::kDown, {1, 10}, ListChange::kScrollUp},
      {"Up on the top row", 30, 10, -1, {5, 5}, key::kUp, {4, 4}, ListChange::kScrollDown},
      {"Up on the first entry", 30, 10, -1, {0, 0}, key::kUp, {0, 0}, ListChange::kNone},
      {"PgDn goes to the bottom row", 30, 10, -1, {0, 2}, key::kPgDn, {0, 9}, ListChange::kBar},
      {"PgDn keeps the bottom row on top",
       30,
       10,
       -1,
       {0, 9},
       key::kPgDn,
       {9, 18},
       ListChange::kPage},
      {"PgDn stops at the last page",
       30,
       10,
       -1,
       {18, 27},
       key::kPgDn,
       {20, 29},
       ListChange::kPage},
      {"PgDn with the rest in view", 30, 10, -1, {20, 22}, key::kPgDn, {20, 29}, ListChange::kBar},
      {"PgDn on the last entry", 30, 10, -1, {20, 29}, key::kPgDn, {20, 29}, ListChange::kNone},
      {"PgUp goes to the top row", 30, 10, -1, {9, 15}, key::kPgUp, {9, 9}, ListChange::kBar},
      {"PgUp keeps the top row at the bottom",
       30,
       10,
       -1,
       {12, 12},
       key::kPgUp,
       {3, 3},
       ListChange::kPage},
      {"PgUp stops at the first page", 30, 10, -1, {5, 5}, key::kPgUp, {0, 0}, ListChange::kPage},
      {"Home", 30, 10, -1, {5, 7}, key::kHome, {0, 0}, ListChange::kPage},
      {"Home on the first entry", 30, 10, -1, {0, 0}, key::kHome, {0, 0}, ListChange::kNone},
      {"End", 30, 10, -1, {0, 0}, key::kEnd, {20, 29}, ListChange::kPage},
      {"End on a list shorter than the window",
       4,
       10,
       -1,
       {0, 1},
       key::kEnd,
       {0, 3},
       ListChange::kPage},
      {"End on a huge list",
       kHuge,
       12,
       -1,
       {0, 0},
       key::kEnd,
       {kHuge - 12, kHuge - 1},
       ListChange::kPage},
      {"PgDn near the end of a huge list",
       kHuge,
       12,
       -1,
       {kHuge - 20, kHuge - 9},
       key::kPgDn,
       {kHuge - 12, kHuge - 1},
       ListChange::kPage},
      {"Ins from the first markable entry", 5, 10, 2, {0, 2}, key::kIns, {0, 2}, ListChange::kMark},
      {"Ins before it", 5, 10, 2, {0, 1}, key::kIns, {0, 1}, ListChange::kNone},
      {"Ins with marking off", 5, 10, 5, {0, 4}, key::kIns, {0, 4}, ListChange::kNone},
      {"a letter", 5, 10, -1, {0, 1}, key::Ascii('a'), {0, 1}, ListChange::kRefused},
      {"F11", 5, 10, -1, {0, 1}, key::F(11), {0, 1}, ListChange::kRefused},
      {"F10", 5, 10, -1, {0, 1}, key::F(10), {0, 1}, ListChange::kLeave},
      {"a letter on an empty list", 0, 10, -1, {0, 0}, key::Ascii('a'), {0, 0}, ListChange::kNone},
      {"Esc on an empty list", 0, 10, -1, {0, 0}, key::kEsc, {0, 0}, ListChange::kLeave},
  };
  for (const Case& c : cases) {
    const zor::ListStep step = zor::StepList(c.at, c.count, c.rows, c.firstMarkable, c.key);
    EXPECT_EQ(step.to, c.to) << c.what;
    EXPECT_EQ(step.change, c.change) << c.what;
  }
}

TEST(ListStep, AKeptPositionIsFittedToTheList) {
  struct Case {
    const char* what;
    std::uint32_t count;
    zor::ListPosition at, fitted;
  };
  // The cursor is cut to count - 1; if it then lies between first and first + 9 the window stays,
  // else first becomes the cursor. With 20 entries {15, 25} gives cursor 19, inside 15 to 24, so
  // first stays 15; {0, 14} lies below rows 0 to 9 and gives {14, 14}.
  const Case cases[] = {
      {"inside the window", 30, {5, 9}, {5, 9}},
      {"past the end of a shorter list", 3, {40, 50}, {2, 2}},
      {"past the end, the window still holding it", 20, {15, 25}, {15, 19}},
      {"above the window", 30, {10, 4}, {4, 4}},
      {"below the window", 30, {0, 14}, {14, 14}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zor::FitListPosition(c.at, c.count, 10), c.fitted) << c.what;
  }
}

}  // namespace
