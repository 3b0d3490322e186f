// The screen on terminals larger than 80x25: what a terminal shows after the painter's bytes,
// read by a small model of an xterm-like terminal, is at every size the 80x25 screen, in the
// middle or in the top left corner, blank around it; pointer reports are read relative to it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_screen.h"
#include "scroll_screens.h"

namespace {

using pc::term::Placement;

// A cell as the terminal shows it: its glyph (UTF-8) and the style it was written in.
struct Seen {
  std::string glyph = " ";
  pc::term::Style style;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// Enough of a terminal for the painter's bytes: glyphs, cursor placing and moving, SGR,
// clearing, a scroll region with its index, reverse index and n-line scrolls.
struct Terminal {
  int cols, rows;
  std::vector<std::vector<Seen>> cells;
  pc::term::Style style;
  int row = 0, col = 0, top = 0, bottom = 0;

  Terminal(int c, int r) : cols(c), rows(r) { Clear(); }

  void Clear() {
    cells.assign(static_cast<std::size_t>(rows), std::vector<Seen>(static_cast<std::size_t>(cols)));
    bottom = rows - 1;
  }
  void Scroll(int lines) {  // up when above 0
    for (; lines > 0; --lines) {
      cells.erase(cells.begin() + top);
      cells.insert(cells.begin() + bottom, std::vector<Seen>(static_cast<std::size_t>(cols)));
    }
    for (; lines < 0; ++lines) {
      cells.erase(cells.begin() + bottom);
      cells.insert(cells.begin() + top, std::vector<Seen>(static_cast<std::size_t>(cols)));
    }
  }
  void Sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const int n = p[i];
      if (n == 0) {
        style = {};
      } else if (n == 1 || n == 5 || n == 7) {
        (n == 1 ? style.bold : n == 5 ? style.blink : style.reverse) = true;
      } else if ((n == 38 || n == 48) && i + 2 < p.size()) {
        (n == 38 ? style.fg : style.bg) = p[i + 2];
        i += 2;
      } else if (n >= 30 && n <= 47) {
        (n < 40 ? style.fg : style.bg) = n % 10;
      } else if (n >= 90 && n <= 107) {
        (n < 100 ? style.fg : style.bg) = n % 10 + 8;
      }
    }
  }
  void Csi(std::string_view body, char final) {
    std::vector<int> p;
    std::string n;
    for (char ch : body) {
      if (ch == ';') {
        p.push_back(n.empty() ? 0 : std::stoi(n));
        n.clear();
      } else if (ch >= '0' && ch <= '9') {
        n += ch;
      }
    }
    p.push_back(n.empty() ? 0 : std::stoi(n));
    const int first = p[0] == 0 ? 1 : p[0];
    switch (final) {
      case 'H':
        row = first - 1;
        col = (p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1;
        break;
      case 'C':
        col += first;
        break;
      case 'D':
        col -= first;
        break;
      case 'J':
        Clear();
        break;
      case 'm':
        Sgr(p);
        break;
      case 'r':
        top = p[0] == 0 ? 0 : p[0] - 1;
        bottom = p.size() > 1 && p[1] > 0 ? p[1] - 1 : rows - 1;
        row = col = 0;
        break;
      case 'S':
        Scroll(first);
        break;
      case 'T':
        Scroll(-first);
        break;
      default:  // cursor shapes and visibility
        break;
    }
  }
  void Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const char ch = bytes[i];
      if (ch == '\x1B' && bytes.substr(i, 2) == "\x1BM") {
        row == top ? Scroll(-1) : void(--row);
        i += 2;
      } else if (ch == '\x1B') {
        std::size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) {
          ++end;
        }
        Csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (ch == '\n') {
        row == bottom ? Scroll(1) : void(++row);
        ++i;
      } else if (ch == '\b') {
        --col;
        ++i;
      } else {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(ch);
        len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (col >= cols) {
          col = 0;
          ++row;
        }
        cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
            Seen{std::string(bytes.substr(i, len)), style};
        ++col;
        i += len;
      }
    }
  }
};

// The 80x25 at (top, left) of the terminal, or what is wrong around it.
std::vector<std::vector<Seen>> ScreenAt(const Terminal& t, int top, int left, std::string& wrong) {
  std::vector<std::vector<Seen>> screen;
  for (int r = 0; r < t.rows; ++r) {
    for (int c = 0; c < t.cols; ++c) {
      const bool inside = r >= top && r < top + pc::kRows && c >= left && c < left + pc::kCols;
      const Seen& cell = t.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (!inside && !(cell == Seen{})) {
        wrong = "not blank at row " + std::to_string(r) + ", column " + std::to_string(c);
      }
    }
  }
  for (int r = top; r < top + pc::kRows; ++r) {
    const auto& line = t.cells[static_cast<std::size_t>(r)];
    screen.emplace_back(line.begin() + left, line.begin() + left + pc::kCols);
  }
  return screen;
}

// The screens of a list and of a viewer scrolled through, the cursor somewhere on each.
std::vector<pc::Screen> Screens() {
  std::vector<pc::Screen> screens;
  for (const char* name : {"list", "viewer"}) {
    for (pc::Screen s : scrolltest::Scenario(name)) {
      s.cursorShape = pc::CursorShape::kNormal;
      s.cursorRow = static_cast<int>(screens.size()) % pc::kRows;
      s.cursorCol = static_cast<int>(screens.size() * 7) % pc::kCols;
      screens.push_back(s);
    }
  }
  return screens;
}

// What a terminal shows at the painter's place, its cursor relative to it, and what is wrong
// around it.
struct Shown80 {
  std::vector<std::vector<Seen>> cells;
  int cursorRow, cursorCol;
  std::string wrong;
};

// Where two screens first differ.
std::string Difference(const Shown80& a, const Shown80& b) {
  for (int r = 0; r < pc::kRows; ++r) {
    for (int c = 0; c < pc::kCols; ++c) {
      const Seen& x = a.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      const Seen& y = b.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (!(x == y)) {
        return ": row " + std::to_string(r) + ", column " + std::to_string(c) + " shows \"" +
               x.glyph + "\", not \"" + y.glyph + "\"";
      }
    }
  }
  return "";
}

Shown80 PaintedAt(pc::term::Painter& painter, Terminal& term, const pc::Screen& screen) {
  std::string out;
  painter.Paint(screen, out);
  term.Feed(out);
  Shown80 shown;
  shown.cells = ScreenAt(term, painter.top, painter.left, shown.wrong);
  shown.cursorRow = term.row - painter.top;
  shown.cursorCol = term.col - painter.left;
  return shown;
}

TEST(TerminalPlace, LargerTerminalsShowTheScreenInTheirMiddle) {
  struct Case {
    int cols, rows;
    Placement placement;
    int top, left;
  };
  constexpr Case kCases[] = {
      {80, 25, Placement::kCentred, 0, 0},   {100, 30, Placement::kCentred, 2, 10},
      {132, 43, Placement::kCentred, 9, 26}, {81, 26, Placement::kCentred, 0, 0},
      {100, 30, Placement::kTopLeft, 0, 0},  {132, 43, Placement::kTopLeft, 0, 0},
  };
  const std::vector<pc::Screen> screens = Screens();
  for (const Case& c : kCases) {
    pc::term::Painter reference;
    reference.caps = scrolltest::ScrollingCaps();
    Terminal small(pc::kCols, pc::kRows);
    pc::term::Painter painter;
    painter.caps = scrolltest::ScrollingCaps();
    painter.Place(c.cols, c.rows, c.placement);
    EXPECT_EQ(painter.top, c.top) << c.cols << "x" << c.rows;
    EXPECT_EQ(painter.left, c.left) << c.cols << "x" << c.rows;
    Terminal large(c.cols, c.rows);
    for (std::size_t i = 0; i < screens.size(); ++i) {
      const Shown80 want = PaintedAt(reference, small, screens[i]);
      const Shown80 got = PaintedAt(painter, large, screens[i]);
      const std::string at =
          std::to_string(c.cols) + "x" + std::to_string(c.rows) + ", screen " + std::to_string(i);
      ASSERT_EQ(got.wrong, "") << at;
      ASSERT_TRUE(got.cells == want.cells) << at << Difference(got, want);
      EXPECT_EQ(got.cursorRow, screens[i].cursorRow) << at;
      EXPECT_EQ(got.cursorCol, screens[i].cursorCol) << at;
    }
  }
}

TEST(TerminalPlace, AResizeRepaintsTheScreenAtItsNewPlace) {
  const std::vector<pc::Screen> screens = Screens();
  pc::term::Painter reference;
  reference.caps = scrolltest::ScrollingCaps();
  Terminal small(pc::kCols, pc::kRows);
  pc::term::Painter painter;
  painter.caps = scrolltest::ScrollingCaps();
  std::size_t i = 0;
  for (const auto& [cols, rows] : {std::pair{100, 30}, {132, 43}, {100, 30}, {80, 25}}) {
    // As the backend does on a resize: a new place, the terminal cleared, everything sent.
    painter.Place(cols, rows, Placement::kCentred);
    painter.Invalidate();
    Terminal term(cols, rows);
    term.Feed("\x1B[0m\x1B[H\x1B[2J");
    for (int k = 0; k < 4; ++k, i = (i + 1) % screens.size()) {
      const Shown80 want = PaintedAt(reference, small, screens[i]);
      const Shown80 got = PaintedAt(painter, term, screens[i]);
      ASSERT_EQ(got.wrong, "") << cols << "x" << rows;
      ASSERT_TRUE(got.cells == want.cells)
          << cols << "x" << rows << ", screen " << i << Difference(got, want);
      EXPECT_EQ(got.cursorRow, screens[i].cursorRow);
      EXPECT_EQ(got.cursorCol, screens[i].cursorCol);
    }
  }
}

TEST(TerminalPlace, AnEightyByTwentyFiveTerminalGetsTheSameBytesEitherWay) {
  const std::vector<pc::Screen> screens = Screens();
  for (Placement placement : {Placement::kCentred, Placement::kTopLeft}) {
    pc::term::Painter before;
    before.caps = scrolltest::ScrollingCaps();
    pc::term::Painter placed;
    placed.caps = scrolltest::ScrollingCaps();
    placed.Place(pc::kCols, pc::kRows, placement);
    std::string a, b;
    for (const pc::Screen& s : screens) {
      before.Paint(s, a);
      placed.Paint(s, b);
    }
    EXPECT_EQ(a, b);
  }
}

TEST(TerminalPlace, PointerReportsAreReadFromTheScreensCorner) {
  struct Case {
    int top, left;
    std::string report;
    pc::PointerState want;
  };
  const Case kCases[] = {
      {0, 0, "\x1B[<0;11;6M", {80, 40, true}},
      {2, 10, "\x1B[<0;21;8M", {80, 40, true}},      // the same cell of the screen
      {2, 10, "\x1B[<0;11;3M", {0, 0, true}},        // its top left corner
      {2, 10, "\x1B[<0;5;1M", {0, 0, true}},         // left of it and above it
      {9, 26, "\x1B[<0;132;43M", {639, 199, true}},  // right of it and below it
      {9, 26, "\x1B[M <+", {8, 8, true}},            // an X10 report: column 28, row 11
  };
  for (const Case& c : kCases) {
    pc::term::KeyDecoder decoder;
    decoder.top = c.top;
    decoder.left = c.left;
    std::vector<pc::term::Input> got;
    decoder.Feed(c.report, 0, got);
    ASSERT_EQ(got.size(), 1U) << c.report.substr(1);
    EXPECT_EQ(got[0].pointer, c.want) << c.report.substr(1);
  }
}

}  // namespace
