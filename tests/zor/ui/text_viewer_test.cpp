/*
 * Drives the text viewer with scripted keys on a headless screen and checks the rows left on it,
 * the key that ended the call and the tones that sounded. The Viewer tests go through the whole of
 * zor::ViewText: the fixture starts the screen with a key script, runs the call and its helpers
 * read the result back. The TextViewStep tests leave the screen out and give single keys to
 * zor::StepTextView, comparing the kind of change and the new position. Text goes in as CP866 and
 * is compared as UTF-8.
 */
#include "zor/ui/text_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "zor/ui/screen.h"

namespace {

using pc::KeyCode;
namespace key = pc::key;

// The text area is rows 5-7 (h = 3), columns 10-29 (w = 20); the marks sit on row 8 at
// columns 26 and 27.
constexpr int kTop = 5, kLeft = 10, kBottom = 7, kRight = 29;

// The number at the end of each line tells a test which line a row shows. n must not be negative,
// since reserve would get a huge size from the cast.
std::vector<std::string> Numbered(int n, std::string_view prefix = "строка ") {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    lines.push_back(pc::ToCp866(std::string(prefix) + std::to_string(i)));
  }
  return lines;
}

class Viewer : public ::testing::Test {
 protected:
  // The default maxWidth of 19 is one less than the 20 columns of the area, so the sideways keys
  // have nothing to scroll unless a test asks for wider lines.
  KeyCode View(std::initializer_list<KeyCode> keys, const std::vector<std::string>& lines,
               std::vector<KeyCode> exitKeys = {key::kEsc}, int maxWidth = 19) {
    zortest::StartScreen(headless::Script().Keys(keys), 1);
    KeyCode k =
        zor::ViewText(kTop, kLeft, kBottom, kRight, lines, maxWidth, "Заголовок"_cp, exitKeys);
    // Keys left over mean that the viewer returned too early, so the key that ends the call has to
    // be the last of the script.
    EXPECT_TRUE(headless::ScriptDone());
    return k;
  }
  static std::string Line(int row) { return headless::RowSpan(row, kLeft, kRight - kLeft + 1); }
  // An arrow stands for more text in that direction; where there is none, the frame's ═ shows
  // through.
  static std::string Marks() { return headless::RowSpan(kBottom + 1, kRight - 3, 2); }
  // Pads by characters, not bytes: "строка 0" is 14 bytes of UTF-8 but 8 characters, so it gets 12
  // spaces.
  static std::string Padded(const std::string& s, std::size_t width = 20) {
    std::size_t chars = 0;
    for (unsigned char c : s) {
      // UTF-8 continuation bytes have the top bits 10; leaving them out counts each character
      // once.
      chars += (c & 0xC0) != 0x80;
    }
    // The text must not be longer than width, because the unsigned difference would wrap to a huge
    // count.
    return s + std::string(width - chars, ' ');
  }
  // One chirp is two tones, 523 and 587 Hz. The tones start anew with each View, so the count
  // covers the last call only.
  static int Chirps() { return static_cast<int>(headless::Tones().size()) / 2; }
};

TEST_F(Viewer, FrameTitleAndAShortText) {
  EXPECT_EQ(View({key::kUp, key::kDown, key::kPgDn, key::kEsc}, Numbered(2)), key::kEsc);
  // The frame lies one column outside the area on either side, hence 22 columns for a width of 20.
  EXPECT_EQ(headless::RowSpan(kTop - 1, kLeft - 1, 22), "╔═════ Заголовок ════╗");
  EXPECT_EQ(headless::Attr(kTop - 1, kLeft - 1), 0x71);
  // Column 15 is the space before the title, after the corner at 9 and the bars at 10 to 14; it
  // has the frame's colour.
  EXPECT_EQ(headless::Attr(kTop - 1, 15), 0x71);
  EXPECT_EQ(headless::RowSpan(kBottom + 1, kLeft - 1, 22), "╚════════════════════╝");
  EXPECT_EQ(Line(kTop), Padded("строка 0"));
  EXPECT_EQ(Line(kTop + 1), Padded("строка 1"));
  EXPECT_EQ(Line(kBottom), Padded(""));
  EXPECT_EQ(headless::Attr(kTop, kLeft), 0x70);
  // Up and Down are silent at the ends; PgDn is not an exit key here and chirps.
  EXPECT_EQ(zortest::ToneHz(), (std::vector<int>{523, 587}));
}

TEST_F(Viewer, RowsWithoutALineKeepTheFrameColours) {
  View({key::kEsc}, Numbered(1));
  EXPECT_EQ(headless::Attr(kTop, kLeft), 0x70);
  // The line's text ends after 8 columns, yet its row has the text colour up to the right edge.
  EXPECT_EQ(headless::Attr(kTop, kRight), 0x70);
  EXPECT_EQ(headless::Attr(kTop + 1, kLeft), 0x71);
  EXPECT_EQ(headless::Attr(kBottom, kRight), 0x71);
}

TEST_F(Viewer, ExactlyAWindowfulCannotScroll) {
  View({key::kDown, key::kCtrlPgDn, key::kEsc}, Numbered(3));
  EXPECT_EQ(Line(kTop), Padded("строка 0"));
  EXPECT_EQ(Marks(), "══");
  // The one chirp is from Ctrl+PgDn, which cannot move and is no exit key here; Down at the end
  // stays silent.
  EXPECT_EQ(Chirps(), 1);
}

TEST_F(Viewer, OneLineMoreScrollsByOne) {
  View({key::kDown, key::F(10)}, Numbered(4), {key::kEsc, key::F(10)});
  EXPECT_EQ(Line(kTop), Padded("строка 1"));
  EXPECT_EQ(Line(kBottom), Padded("строка 3"));
  EXPECT_EQ(Marks(), "↑═");
  EXPECT_EQ(Chirps(), 0);

  View({key::kDown, key::kDown, key::kPgUp, key::kEsc}, Numbered(4));
  EXPECT_EQ(Line(kTop), Padded("строка 0"));
  EXPECT_EQ(Line(kBottom), Padded("строка 2"));
  EXPECT_EQ(Marks(), "═↓");
  EXPECT_EQ(Chirps(), 0);
}

TEST_F(Viewer, UpScrollsBackLineByLine) {
  View({key::kDown, key::kDown, key::kUp, key::kEsc}, Numbered(6));
  EXPECT_EQ(Line(kTop), Padded("строка 1"));
  EXPECT_EQ(Line(kBottom), Padded("строка 3"));
  EXPECT_EQ(Marks(), "↑↓");
}

TEST_F(Viewer, AnExitKeyThatScrollsEndsOnlyAtItsLimit) {
  // Seven lines: PgDn goes to line 3, then to the last page (line 4), then ends the call.
  EXPECT_EQ(View({key::kPgDn, key::kPgDn, key::kPgDn}, Numbered(7), {key::kPgDn}), key::kPgDn);
  EXPECT_EQ(Line(kTop), Padded("строка 4"));
  EXPECT_EQ(Line(kBottom), Padded("строка 6"));
  EXPECT_EQ(Chirps(), 0);

  EXPECT_EQ(View({key::kCtrlPgDn, key::kPgUp, key::kCtrlPgUp, key::kCtrlPgUp}, Numbered(7),
                 {key::kCtrlPgUp}),
            key::kCtrlPgUp);
  EXPECT_EQ(Line(kTop), Padded("строка 0"));
}

TEST_F(Viewer, PgUpStopsAtTheTopAndCtrlPgDnAtTheLastPage) {
  View({key::kDown, key::kDown, key::kPgUp, key::kCtrlPgDn, key::kEsc}, Numbered(9));
  // The last page of nine lines starts at 9 - 3 = 6.
  EXPECT_EQ(Line(kTop), Padded("строка 6"));
  EXPECT_EQ(Marks(), "↑═");
}

TEST_F(Viewer, SidewaysOnlyWhenTheLinesAreWider) {
  std::vector<std::string> wide = {pc::ToCp866("0123456789abcdefghijklmnopqrst"), "short"};
  // maxWidth 30, w 20: the offset runs from 0 to 11 in steps of 8.
  View({key::kRight, key::kEsc}, wide, {key::kEsc}, 30);
  // Away from offset 0 the first column holds the mark and the text starts in the second. That
  // leaves 19 columns for text, which is why the last offset is 30 - 19 = 11.
  EXPECT_EQ(Line(kTop), Padded("◄89abcdefghijklmnopq"));
  EXPECT_EQ(headless::Attr(kTop, kLeft), 0x71);
  EXPECT_EQ(headless::Attr(kTop, kLeft + 1), 0x70);
  // "short" ends before offset 8, so only the mark is left in its row.
  EXPECT_EQ(Line(kTop + 1), Padded("◄"));

  // The offset goes 0, 8, 11; the third Right cannot move and chirps.
  View({key::kRight, key::kRight, key::kRight, key::kEsc}, wide, {key::kEsc}, 30);
  EXPECT_EQ(Line(kTop), Padded("◄bcdefghijklmnopqrst"));
  EXPECT_EQ(Chirps(), 1);

  View({key::kEnd, key::kLeft, key::kEsc}, wide, {key::kEsc}, 30);
  EXPECT_EQ(Line(kTop), Padded("◄3456789abcdefghijkl"));

  // End goes to 11 and the first Home back to 0; the second Home and Left each chirp.
  View({key::kEnd, key::kHome, key::kHome, key::kLeft, key::kEsc}, wide, {key::kEsc}, 30);
  EXPECT_EQ(Line(kTop), Padded("0123456789abcdefghij"));
  EXPECT_EQ(Chirps(), 2);

  // The widest line fits in w - 1: Right and End are not scrolling keys.
  View({key::kRight, key::kEnd, key::kEsc}, wide, {key::kEsc}, 19);
  // The line is 30 characters long all the same: maxWidth, not the lines, decides whether there is
  // sideways room, and the rest is cut off at the edge.
  EXPECT_EQ(Line(kTop), Padded("0123456789abcdefghij"));
  EXPECT_EQ(Chirps(), 2);
}

TEST_F(Viewer, OtherKeysChirpUnlessTheyEndIt) {
  // The 0 ends the list of exit keys, so the 'x' after it does not count and chirps.
  EXPECT_EQ(View({key::Ascii('x'), key::kEnter}, Numbered(2), {key::kEnter, 0, key::Ascii('x')}),
            key::kEnter);
  EXPECT_EQ(Chirps(), 1);
  View({key::kEnter, key::Ascii('x'), key::kEsc}, Numbered(2));
  EXPECT_EQ(Chirps(), 2);
}

// A view of 10 lines, 3 high, with lines 13 columns wider than the area (lastOffset 14).
TEST(TextViewStep, EveryKeyFromEveryEdge) {
  // At their limits Up and Down give kStill, while the other keys give kUnmoved, the result that
  // goes with a chirp or the end of the call in the Viewer tests.
  struct Case {
    const char* what;
    int first, offset;
    KeyCode key;
    zor::ViewChange change;
    int firstAfter, offsetAfter;
  };
  using zor::ViewChange;
  // clang-format off
  const Case cases[] = {
      {"Up in the middle",          4, 0,  key::kUp,       ViewChange::kLineAbove, 3, 0},
      {"Up at the top",             0, 0,  key::kUp,       ViewChange::kStill,     0, 0},
      {"Down in the middle",        4, 0,  key::kDown,     ViewChange::kLineBelow, 5, 0},
      {"Down on the last page",     7, 0,  key::kDown,     ViewChange::kStill,     7, 0},
      {"PgUp a page",               5, 8,  key::kPgUp,     ViewChange::kRedraw,    2, 8},
      {"PgUp stops at the top",     2, 0,  key::kPgUp,     ViewChange::kRedraw,    0, 0},
      {"PgUp at the top",           0, 0,  key::kPgUp,     ViewChange::kUnmoved,   0, 0},
      {"PgDn a page",               1, 0,  key::kPgDn,     ViewChange::kRedraw,    4, 0},
      {"PgDn stops at the last",    5, 0,  key::kPgDn,     ViewChange::kRedraw,    7, 0},
      {"PgDn on the last page",     7, 0,  key::kPgDn,     ViewChange::kUnmoved,   7, 0},
      {"Ctrl+PgUp to the top",      6, 0,  key::kCtrlPgUp, ViewChange::kRedraw,    0, 0},
      {"Ctrl+PgDn to the last",     1, 0,  key::kCtrlPgDn, ViewChange::kRedraw,    7, 0},
      {"Right a step",              0, 0,  key::kRight,    ViewChange::kRedraw,    0, 8},
      {"Right stops at the last",   0, 8,  key::kRight,    ViewChange::kRedraw,    0, 14},
      {"Right at the last",         0, 14, key::kRight,    ViewChange::kUnmoved,   0, 14},
      {"Left a step",               0, 14, key::kLeft,     ViewChange::kRedraw,    0, 6},
      {"Left stops at the start",   0, 6,  key::kLeft,     ViewChange::kRedraw,    0, 0},
      {"Left at the start",         0, 0,  key::kLeft,     ViewChange::kUnmoved,   0, 0},
      {"Home",                      3, 6,  key::kHome,     ViewChange::kRedraw,    3, 0},
      {"End",                       3, 6,  key::kEnd,      ViewChange::kRedraw,    3, 14},
      {"another key",               3, 6,  key::kEnter,    ViewChange::kUnmoved,   3, 6},
  };
  // clang-format on
  for (const Case& c : cases) {
    // With 10 lines in 3 rows the last first line is 7. Sideways steps of 8 are cut at both ends:
    // 8 + 8 becomes 14, and 6 - 8 becomes 0.
    zor::TextView view{3, 10, 14, c.first, c.offset};
    EXPECT_EQ(zor::StepTextView(view, c.key), c.change) << c.what;
    EXPECT_EQ(view.first, c.firstAfter) << c.what;
    EXPECT_EQ(view.offset, c.offsetAfter) << c.what;
  }
}

// Lines no wider than the area leave no sideways room.
TEST(TextViewStep, NarrowLinesDoNotMoveSideways) {
  for (KeyCode k : {key::kRight, key::kEnd, key::kLeft, key::kHome}) {
    // The last offset is negative here; End must treat it as 0 and not move the view to -5.
    zor::TextView view{3, 2, -5, 0, 0};
    EXPECT_EQ(zor::StepTextView(view, k), zor::ViewChange::kUnmoved) << k;
    EXPECT_EQ(view.offset, 0) << k;
    EXPECT_EQ(view.first, 0) << k;
  }
}

}  // namespace
