/*
 * Checks the way from a PC text screen to terminal bytes: character codes become UTF-8 glyphs,
 * attribute bytes become a Style for the terminal's number of colours, and a Style becomes an SGR
 * sequence. Painter joins these steps and remembers what it last sent, so the painter tests paint
 * once to set the starting state, clear the output and then compare the bytes of the next paint.
 * Many expectations are exact byte strings, so a change in the order or choice of sequences shows
 * up here even if the picture stays the same.
 */
#include "platform/terminal/terminal_screen.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cwchar>
#include <map>
#include <string>
#include <tuple>

#include "platform/base/cp866.h"

namespace {

using pc::term::Style;
using pc::term::StyleOf;

TEST(TerminalGlyphs, MatchTheCp866OfTheCLibrary) {
  iconv_t cd = iconv_open("UTF-8", "CP866");
  // iconv_open reports failure as the value -1 cast to iconv_t, not as null.
  ASSERT_NE(reinterpret_cast<std::intptr_t>(cd), -1);
  for (int code = 0x80; code <= 0xFF; ++code) {
    char in[1] = {static_cast<char>(code)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<std::size_t>(-1)) << code;
    std::string ours;
    pc::term::AppendGlyph(ours, static_cast<std::uint8_t>(code));
    // iconv lowers outLeft by the bytes it wrote, so the difference is the length of the UTF-8
    // result; `out` is not read as a terminated string.
    EXPECT_EQ(ours, std::string(out, sizeof out - outLeft)) << "code 0x" << std::hex << code;
  }
  iconv_close(cd);
}

TEST(TerminalGlyphs, EveryCodeIsOnePrintableColumn) {
  // wcwidth answers by the current LC_CTYPE, and in the "C" locale it would not know the Cyrillic
  // and box glyphs. The locale belongs to the whole process, so the test sets it back at the end.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int code = 0; code < 256; ++code) {
    char32_t g = pc::kCp866Glyph[static_cast<std::size_t>(code)];
    EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << "control glyph for 0x" << std::hex << code;
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(g)), 1)
        << "width of the glyph of 0x" << std::hex << code;
  }
  std::setlocale(LC_CTYPE, "C");
}

// The PC keeps blue in bit 0 and red in bit 2, ANSI the other way round, and green stays in bit 1.
// So 1 becomes 4, 3 becomes 6, and 2, 5 and 7 stay.
TEST(TerminalColours, PcOrderBecomesAnsiOrder) {
  // black, blue, green, cyan, red, magenta, brown, light grey
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pcColour = 0; pcColour < 8; ++pcColour) {
    EXPECT_EQ(pc::term::AnsiOf(pcColour), kAnsi[pcColour]) << pcColour;
  }
}

// The low four bits of an attribute are the foreground, the next three the background and the top
// bit blinking. For 0x1E the foreground 14 is bright brown, ANSI 3 + 8 = 11, and the background 1
// is ANSI 4. The flags in `expected` are bold, blink and reverse, and -1 means that no colour is
// sent.
struct ColourCase {
  std::uint8_t attr;
  int colours;
  Style expected;
};

TEST(TerminalColours, AttributesOnEachKindOfTerminal) {
  const ColourCase cases[] = {
      {0x07, 256, {7, 0, false, false, false}},
      {0x1E, 256, {11, 4, false, false, false}},   // yellow on blue
      {0x4F, 256, {15, 1, false, false, false}},   // white on red
      {0x06, 256, {130, 0, false, false, false}},  // brown stays brown
      {0x60, 256, {0, 130, false, false, false}},  // brown background
      {0x0E, 256, {11, 0, false, false, false}},   // yellow is bright brown
      {0x1B, 16, {14, 4, false, false, false}},    // bright cyan on blue
      {0x06, 16, {3, 0, false, false, false}},
      {0x0E, 16, {11, 0, false, false, false}},
      {0x0E, 8, {3, 0, true, false, false}},  // bright becomes bold
      {0x1F, 8, {7, 4, true, false, false}},
      {0x8F, 16, {15, 0, false, true, false}},   // blinking
      {0xC4, 8, {1, 1, false, true, false}},     // blinking red on red
      {0x07, 0, {-1, -1, false, false, false}},  // monochrome
      {0x70, 0, {-1, -1, false, false, true}},
      {0x0F, 0, {-1, -1, true, false, false}},
      {0x31, 0, {-1, -1, false, false, false}},  // cyan shows plain, blue and grey reversed
      {0x1F, 0, {-1, -1, true, false, true}},
      {0x1B, 0, {-1, -1, false, false, true}},  // only yellow and white are bold
      {0x3E, 0, {-1, -1, true, false, false}},
  };
  for (const ColourCase& c : cases) {
    Style s = StyleOf(c.attr, c.colours);
    EXPECT_EQ(s, c.expected) << "attribute 0x" << std::hex << int(c.attr) << std::dec << " on "
                             << c.colours << " colours: got fg " << s.fg << " bg " << s.bg
                             << " bold " << s.bold << " blink " << s.blink;
  }
}

// The bars of the programs' colour schemes and the windows they move in, as attribute pairs.
TEST(TerminalColours, EveryBarStaysVisibleWithoutColours) {
  // Without colours only bold, blink and reverse can tell a bar from its window. For example, 0x1E
  // gives bold and reversed while 0x3E gives bold alone, so the marked row stays distinct.
  struct Pair {
    std::uint8_t window;
    std::uint8_t bar;
    const char* where;
  };
  const Pair pairs[] = {
      {0x70, 0x31, "zor menu, schemes c"},
      {0x03, 0x71, "zor menu, schemes m and u"},
      {0x07, 0x70, "zor menu, black and white"},
      {0x1B, 0x30, "zor list, colour schemes"},
      {0x1E, 0x3E, "zor list, marked"},
      {0x1B, 0x1E, "zor list, a mark"},
      {0x30, 0x3E, "zor list, a mark on the bar"},
      {0x07, 0x70, "zor list, black and white"},
      {0x0F, 0x7F, "zor list, marked, b/w"},
      {0x07, 0x0F, "zor list, a mark, b/w"},
      {0x31, 0x3E, "zor settings, a chosen option"},
      {0x31, 0x1E, "zor settings, the option field"},
      {0x1F, 0x3F, "vt3 modes menu"},
  };
  for (const Pair& p : pairs) {
    EXPECT_NE(StyleOf(p.window, 0), StyleOf(p.bar, 0)) << p.where;
  }
}

// Each full sequence begins with 0, which drops whatever was set before. Colours 0 to 7 are sent
// as 30 or 40 plus the number, 8 to 15 as 90 plus the number less 8 for the foreground (11 gives
// 93), and 130 in the 38;5 or 48;5 form.
TEST(TerminalColours, SgrSequences) {
  const std::pair<Style, std::string> cases[] = {
      {{7, 0, false, false, false}, "\x1B[0;37;40m"},
      {{11, 4, false, false, false}, "\x1B[0;93;44m"},
      {{130, 130, false, false, false}, "\x1B[0;38;5;130;48;5;130m"},
      {{3, 0, true, true, false}, "\x1B[0;33;40;1;5m"},
      {{-1, -1, false, false, true}, "\x1B[0;7m"},
  };
  for (const auto& [style, sgr] : cases) {
    std::string out;
    pc::term::AppendSgr(out, style);
    EXPECT_EQ(out, sgr);
  }
}

// What a terminal would show: the text left after removing the escape sequences.
std::string TextOf(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // After ESC and "[" come parameter bytes up to a final byte from 0x40 to 0x7E. The inner loop
    // stops on that final byte and the outer ++i steps over it.
    if (bytes[i] == '\x1B' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) {
        ++i;
      }
      continue;
    }
    text += bytes[i];
  }
  return text;
}

pc::Screen Blank() {
  return pc::Screen{};
}

TEST(TerminalPainter, FirstPaintSendsEveryCellAsItsGlyph) {
  pc::Screen screen = Blank();
  std::string codes;
  for (int r = 0; r < pc::kRows; ++r) {
    for (int c = 0; c < pc::kCols; ++c) {
      // The codes run on across the rows, so each of the 256 values appears, the control range
      // included. One attribute for all cells keeps colour changes out of this test.
      auto code = static_cast<std::uint8_t>((r * pc::kCols + c) % 256);
      screen.cells[r][c] = {code, 0x07};
      codes += static_cast<char>(code);
    }
  }
  screen.cursorShape = pc::CursorShape::kHidden;
  pc::term::Painter painter;
  std::string out;
  painter.Paint(screen, out);
  std::string text = TextOf(out);
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    ASSERT_FALSE(b < 0x20 || b == 0x7F) << "control byte 0x" << std::hex << int(b) << " sent";
  }
  // Equality also fixes the order: the cells must go out row by row, from left to right, with none
  // skipped on a first paint.
  EXPECT_EQ(text, pc::GlyphsToUtf8(codes));
}

TEST(TerminalPainter, SendsOnlyWhatChanged) {
  pc::Screen screen = Blank();
  screen.cursorShape = pc::CursorShape::kHidden;
  for (int c = 20; c < 50; ++c) {
    screen.cells[8][c] = {'x', 0x70};
  }
  pc::term::Painter painter;
  painter.caps.colours = 16;
  std::string out;
  painter.Paint(screen, out);
  std::size_t full = out.size();

  out.clear();
  painter.Paint(screen, out);
  EXPECT_EQ(out, "") << "nothing changed";

  screen.cells[5][10] = {0x80, 0x1E};
  out.clear();
  painter.Paint(screen, out);
  // Screen cells count from 0 and terminal positions from 1, so row 5, column 10 becomes 6;11.
  // Only the two colours are sent, with no reset before them.
  EXPECT_EQ(out, "\x1B[6;11H\x1B[93;44mА");

  // A highlight moving from one menu line to the next.
  for (int c = 20; c < 50; ++c) {
    screen.cells[8][c].attr = 0x07;
    screen.cells[9][c] = {'y', 0x70};
  }
  out.clear();
  painter.Paint(screen, out);
  EXPECT_EQ(TextOf(out), std::string(30, 'x') + std::string(30, 'y'));
  // Both rows of the moved highlight together must cost less than a twentieth of the first full
  // paint.
  EXPECT_LT(out.size() * 20, full) << out.size() << " bytes against " << full;

  painter.Invalidate();
  out.clear();
  painter.Paint(screen, out);
  std::string text = TextOf(out);
  // The one Cyrillic letter takes two bytes, the first being 0xD0. Taking the 0xD0 bytes off the
  // length gives the number of characters, which must again be that of the whole screen.
  EXPECT_EQ(text.size() - std::count(text.begin(), text.end(), '\xD0'),
            std::size_t{pc::kRows * pc::kCols});
}

TEST(TerminalPainter, TakesTheShortestWayToTheNextChange) {
  pc::Screen screen = Blank();
  screen.cursorShape = pc::CursorShape::kHidden;
  // Set before the first paint, so this cell is already shown and counts as unchanged when its
  // neighbours change later.
  screen.cells[6][1].attr = 0x70;
  pc::term::Painter painter;
  std::string out;
  painter.Paint(screen, out);

  // One unchanged blank between two changes is sent again rather than skipped.
  screen.cells[3][10].ch = 'a';
  screen.cells[3][12].ch = 'b';
  // A long stretch is skipped by moving forward; a new row needs the cursor placed.
  screen.cells[3][40].ch = 'c';
  screen.cells[4][0].ch = 'd';
  // A cell of another colour is stepped over, not sent again in the wrong one.
  screen.cells[6][0].ch = 'e';
  screen.cells[6][2].ch = 'f';
  out.clear();
  painter.Paint(screen, out);
  // After "b" the cursor is in column 13, and column 40 is 27 further on. Sending the single blank
  // costs one byte against three for a step forward. A position in the first column leaves the
  // column out, as in ESC [5H. In the seventh row ESC [C steps over the reversed cell.
  EXPECT_EQ(out, "\x1B[4;11Ha b\x1B[27Cc\x1B[5Hd\x1B[7He\x1B[Cf");
}

TEST(TerminalPainter, StepsBackToTheCursor) {
  pc::Screen screen = Blank();
  screen.cursorRow = 19;
  screen.cursorCol = 7;
  pc::term::Painter painter;
  // An empty string keeps the cursor's shape out of the output, so the comparisons below see only
  // cells and movement.
  painter.caps.normalCursor = "";
  std::string out;
  painter.Paint(screen, out);
  // A character typed at the cursor is taken back: the blank, then one step back.
  screen.cells[19][7].ch = 'x';
  out.clear();
  painter.Paint(screen, out);
  EXPECT_EQ(out, "x\b");
  screen.cells[19][7].ch = ' ';
  screen.cursorCol = 2;
  out.clear();
  painter.Paint(screen, out);
  // The blank is written in column 7 and leaves the cursor in 8. Getting to column 2 takes six
  // steps back, and the counted sequence is four bytes against six backspaces.
  EXPECT_EQ(out, " \x1B[6D");
}

// Between two styles only the differing parts are sent, as long as attributes are added. Taking
// away bold or blinking needs the full sequence with its reset, which then has to name both
// colours again.
TEST(TerminalColours, SgrChanges) {
  const Style plain{7, 0, false, false, false};
  const Style bright{15, 0, false, false, false};
  const Style bold{7, 0, true, false, false};
  const Style blinking{7, 1, false, true, false};
  const std::tuple<Style, Style, std::string> cases[] = {
      {plain, plain, ""},
      {plain, bright, "\x1B[97m"},
      {plain, bold, "\x1B[1m"},
      {bold, plain, "\x1B[0;37;40m"},  // bold cannot be taken back alone everywhere
      {plain, blinking, "\x1B[41;5m"},
      {blinking, plain, "\x1B[0;37;40m"},
  };
  for (const auto& [from, to, sgr] : cases) {
    std::string out;
    pc::term::AppendSgrChange(out, from, to);
    EXPECT_EQ(out, sgr);
  }
}

TEST(TerminalPainter, CursorShapeAndPlace) {
  pc::Screen screen = Blank();
  pc::term::Painter painter;
  painter.caps.hideCursor = "<hide>";
  painter.caps.normalCursor = "<normal>";
  painter.caps.bigCursor = "<big>";
  std::string out;
  screen.cursorRow = 11;
  screen.cursorCol = 0;
  painter.Paint(screen, out);
  // The 13 bytes are the 8 of "<normal>" and the 5 of the position, so the shape comes before the
  // place and nothing follows them.
  EXPECT_EQ(out.substr(out.size() - 13), "<normal>\x1B[12H");

  screen.cursorShape = pc::CursorShape::kBlock;
  screen.cursorCol = 5;
  out.clear();
  painter.Paint(screen, out);
  // The block shape is built on the normal one, so both strings go out, in this order. The cursor
  // still stands in column 0 and moves 5 forward.
  EXPECT_EQ(out, "<normal><big>\x1B[5C");

  screen.cursorShape = pc::CursorShape::kHidden;
  out.clear();
  painter.Paint(screen, out);
  EXPECT_EQ(out, "<hide>");
  out.clear();
  painter.Paint(screen, out);
  EXPECT_EQ(out, "");
}

// With cursor styles each shape has its own string and the big cursor is not used. Without them
// the insert shape looks like the normal one, and only the block differs.
TEST(TerminalPainter, InsertAndBlockCursorsDiffer) {
  struct ShapeCase {
    bool styles;  // the terminal can set cursor styles
    pc::CursorShape shape;
    const char* sent;
  };
  const ShapeCase cases[] = {
      {true, pc::CursorShape::kNormal, "<on><underline>"},
      {true, pc::CursorShape::kInsert, "<on><bar>"},
      {true, pc::CursorShape::kBlock, "<on><block>"},
      {false, pc::CursorShape::kNormal, "<on>"},
      {false, pc::CursorShape::kInsert, "<on>"},
      {false, pc::CursorShape::kBlock, "<on><very>"},
  };
  for (const ShapeCase& c : cases) {
    pc::term::Painter painter;
    painter.caps.normalCursor = "<on>";
    painter.caps.bigCursor = "<very>";
    if (c.styles) {
      painter.caps.underlineStyle = "<underline>";
      painter.caps.barStyle = "<bar>";
      painter.caps.blockStyle = "<block>";
    }
    pc::Screen screen = Blank();
    screen.cursorShape = c.shape;
    std::string out;
    painter.Paint(screen, out);
    // Each blank cell leaves one byte of text, so skipping rows times columns bytes leaves just
    // the cursor strings; TextOf has already removed the final position.
    EXPECT_EQ(TextOf(out).substr(pc::kRows * pc::kCols), c.sent)
        << "styles " << c.styles << ", shape " << static_cast<int>(c.shape);
  }
}

// The rows of the notice as the terminal shows them: row number (from 1) to its text.
std::map<int, std::string> NoticeRows(const std::string& notice) {
  const std::string clear = "\x1B[0m\x1B[H\x1B[2J";
  EXPECT_EQ(notice.substr(0, clear.size()), clear);
  std::map<int, std::string> rows;
  std::size_t at = clear.size();
  while (at < notice.size()) {
    EXPECT_EQ(notice.substr(at, 2), "\x1B[");
    std::size_t h = notice.find('H', at);
    int row = std::stoi(notice.substr(at + 2, h - at - 2));
    // For the last row find gives npos, the largest size_t, and min turns it into the end of the
    // notice.
    std::size_t end = std::min(notice.find('\x1B', h), notice.size());
    std::string text = notice.substr(h + 1, end - h - 1);
    EXPECT_EQ(rows.count(row), 0u) << "row " << row << " written twice";
    rows[row] = text;
    at = end;
  }
  return rows;
}

TEST(TerminalPainter, TooSmallNoticeFitsTheTerminal) {
  struct Case {
    int cols, rows;
    std::vector<const char*> shows;  // what the notice must say at this size
  };
  const Case cases[] = {
      {79, 25, {"Окно терминала слишком мало.", "сейчас 79 × 25.", "работа продолжится."}},
      {80, 24, {"Окно терминала слишком мало.", "сейчас 80 × 24."}},
      {30, 10, {"80 × 25", "30 × 10", "Увеличьте"}},
      {20, 5, {"слишком мало", "80 × 25", "20 × 5"}},
      {12, 3, {"80 × 25"}},
      {40, 1, {"80 × 25", "40 × 1"}},
      {4, 1, {"80 ×"}},
  };
  for (const Case& c : cases) {
    std::map<int, std::string> rows = NoticeRows(pc::term::TooSmallNotice(c.cols, c.rows));
    std::string text;
    for (const auto& [row, line] : rows) {
      EXPECT_GE(row, 1);
      EXPECT_LE(row, c.rows) << line;
      std::size_t chars = 0;
      for (char ch : line) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so "×" counts as one
        // character though it takes two bytes.
        chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
      }
      EXPECT_LE(chars, static_cast<std::size_t>(c.cols)) << line;
      // Rows are joined by a space, so a phrase broken between two words at the end of a row is
      // still found.
      text += line + " ";
    }
    for (const char* part : c.shows) {
      EXPECT_NE(text.find(part), std::string::npos)
          << c.cols << "x" << c.rows << " lacks \"" << part << "\": " << text;
    }
  }
}

}  // namespace
