#include "platform/terminal/terminal_screen.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/terminal/terminal_scroll.h"

namespace pc::term {

namespace {

int ColourOf(int pcColour, int colours) {
  int ansi = AnsiOf(pcColour & 7);
  if ((pcColour & 7) == 6 && colours >= 256) {
    ansi = kBrown256;
  }
  if ((pcColour & 8) != 0 && colours >= 16) {
    ansi = ansi == kBrown256 ? 11 : ansi + 8;
  }
  return ansi;
}

// A terminal without colours shows each PC background plain or reversed, chosen so that the
// highlight colours of the programs differ from the windows they move in: a cyan bar on blue
// or light grey, a light grey bar on black.
constexpr bool kReversedPaper[8] = {
    false,  // black
    true,   // blue
    false,  // green
    false,  // cyan
    true,   // red
    true,   // magenta
    false,  // brown
    true,   // light grey
};
// Of the inks only the two brightest show bold there, so that yellow marks stand out from
// bright cyan text.
constexpr bool BoldInk(int fg) {
  return fg == 14 || fg == 15;
}

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

}  // namespace

Style StyleOf(std::uint8_t attr, int colours) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  Style s;
  s.blink = (attr & 0x80) != 0;
  if (colours < 8) {
    s.bold = BoldInk(fg);
    s.reverse = kReversedPaper[bg];
    return s;
  }
  s.fg = ColourOf(colours >= 16 ? fg : fg & 7, colours);
  s.bg = ColourOf(bg, colours);
  s.bold = colours < 16 && (fg & 8) != 0;
  return s;
}

namespace {

void AppendFg(std::string& out, int fg) {
  if (fg < 8) {
    AppendNumber(out, 30 + fg);
  } else if (fg < 16) {
    AppendNumber(out, 90 + fg - 8);
  } else {
    out += "38;5;";
    AppendNumber(out, fg);
  }
}

void AppendBg(std::string& out, int bg) {
  if (bg < 8) {
    AppendNumber(out, 40 + bg);
  } else if (bg < 16) {
    AppendNumber(out, 100 + bg - 8);
  } else {
    out += "48;5;";
    AppendNumber(out, bg);
  }
}

}  // namespace

void AppendSgr(std::string& out, const Style& style) {
  out += "\x1B[0";
  if (style.fg >= 0) {
    out += ';';
    AppendFg(out, style.fg);
  }
  if (style.bg >= 0) {
    out += ';';
    AppendBg(out, style.bg);
  }
  if (style.bold) {
    out += ";1";
  }
  if (style.blink) {
    out += ";5";
  }
  if (style.reverse) {
    out += ";7";
  }
  out += 'm';
}

void AppendSgrChange(std::string& out, const Style& from, const Style& to) {
  bool lost = (from.bold && !to.bold) || (from.blink && !to.blink) ||
              (from.reverse && !to.reverse) || (to.fg < 0 && from.fg >= 0) ||
              (to.bg < 0 && from.bg >= 0);
  if (lost) {
    AppendSgr(out, to);
    return;
  }
  std::string parts;
  auto next = [&parts]() -> std::string& {
    if (!parts.empty()) {
      parts += ';';
    }
    return parts;
  };
  if (to.fg != from.fg) {
    AppendFg(next(), to.fg);
  }
  if (to.bg != from.bg) {
    AppendBg(next(), to.bg);
  }
  if (to.bold && !from.bold) {
    next() += '1';
  }
  if (to.blink && !from.blink) {
    next() += '5';
  }
  if (to.reverse && !from.reverse) {
    next() += '7';
  }
  if (parts.empty()) {
    return;
  }
  out += "\x1B[";
  out += parts;
  out += 'm';
}

std::string CursorGivenBack(const Caps& caps) {
  return caps.normalCursor + caps.defaultStyle;
}

void AppendGlyph(std::string& out, std::uint8_t code) {
  AppendUtf8(out, kCp866Glyph[code]);
}

Placement PlacementFromEnvironment() {
  const char* place = std::getenv("PSY_SCREEN_PLACE");
  return place != nullptr && std::string_view(place) == "top-left" ? Placement::kTopLeft
                                                                   : Placement::kCentred;
}

void Painter::Place(int cols, int rows, Placement placement) {
  termCols = cols;
  const bool centred = placement == Placement::kCentred;
  top = centred ? std::max(0, (rows - kRows) / 2) : 0;
  left = centred ? std::max(0, (cols - kCols) / 2) : 0;
}

void Painter::Invalidate() {
  shown_ = Shown{};
  shapeKnown_ = false;
}

namespace {

int Digits(int n) {
  return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

std::size_t GlyphBytes(std::uint8_t code) {
  char32_t g = kCp866Glyph[code];
  return g < 0x80 ? 1 : g < 0x800 ? 2 : 3;
}

// Scrolls that are weighed against rewriting, on every paint: the bands that gain most.
constexpr std::size_t kScrollsTried = 3;

}  // namespace

// Takes the cheapest way to (row, col): re-sending the few unchanged cells in between when
// they are in the current style, moving forward or back on the row, or placing the cursor.
void Painter::MoveTo(Shown& shown, const Screen& screen, int row, int col, std::string& out) const {
  if (row == shown.row && col == shown.col) {
    return;
  }
  std::size_t place =
      4 + Digits(top + row + 1) + (left + col != 0 ? 1 + Digits(left + col + 1) : 0);
  if (row == shown.row && col < shown.col) {
    const int gap = shown.col - col;
    const std::size_t back = gap == 1 ? 1 : 3 + Digits(gap);
    if (back < place) {
      if (gap == 1) {
        out += '\b';
      } else {
        out += "\x1B[";
        AppendNumber(out, gap);
        out += 'D';
      }
      shown.col = col;
      return;
    }
  }
  if (row == shown.row && col > shown.col) {
    int gap = col - shown.col;
    std::size_t forward = 3 + (gap > 1 ? Digits(gap) : 0);
    std::size_t resend = 0;
    for (int c = shown.col; c < col && resend <= std::min(place, forward); ++c) {
      const Cell& cell = screen.cells[row][c];
      resend = StyleOf(cell.attr, caps.colours) == shown.style ? resend + GlyphBytes(cell.ch)
                                                               : std::string::npos;
    }
    if (shown.styleKnown && resend <= std::min(place, forward)) {
      for (int c = shown.col; c < col; ++c) {
        AppendGlyph(out, screen.cells[row][c].ch);
      }
      shown.col = col;
      return;
    }
    if (forward < place) {
      out += "\x1B[";
      if (gap > 1) {
        AppendNumber(out, gap);
      }
      out += 'C';
      shown.col = col;
      return;
    }
  }
  out += "\x1B[";
  AppendNumber(out, top + row + 1);
  if (left + col != 0) {
    out += ';';
    AppendNumber(out, left + col + 1);
  }
  out += 'H';
  shown.row = row;
  shown.col = col;
}

void Painter::PaintCells(Shown& shown, const Screen& screen, std::string& out) const {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = screen.cells[r][c];
      if (shown.rowKnown[r] && shown.cells[r][c] == cell) {
        continue;
      }
      MoveTo(shown, screen, r, c, out);
      Style style = StyleOf(cell.attr, caps.colours);
      if (!shown.styleKnown) {
        AppendSgr(out, style);
      } else {
        AppendSgrChange(out, shown.style, style);
      }
      shown.style = style;
      shown.styleKnown = true;
      AppendGlyph(out, cell.ch);
      shown.cells[r][c] = cell;
      // After the last column the cursor waits to wrap; where it is then differs between
      // terminals, so the next cell is placed explicitly.
      if (++shown.col >= kCols) {
        shown.row = shown.col = -1;
      }
    }
    shown.rowKnown[r] = true;
  }
}

void Painter::Paint(const Screen& screen, std::string& out) {
  // Every way is tried on a copy of what the terminal shows; the shortest is sent.
  Shown best = shown_;
  std::string bytes;
  PaintCells(best, screen, bytes);
  if (caps.scrollRegion) {
    for (const Scroll& scroll : ScrollsToward(shown_, screen, kScrollsTried)) {
      Shown tried = shown_;
      std::string scrolled;
      if (!AppendScroll(caps, termCols, scroll, tried, scrolled, top)) {
        continue;
      }
      PaintCells(tried, screen, scrolled);
      if (scrolled.size() < bytes.size()) {
        bytes.swap(scrolled);
        best = tried;
      }
    }
  }
  out += bytes;
  shown_ = best;
  if (!shapeKnown_ || screen.cursorShape != shape_) {
    // The PC's normal cursor is an underline and its big one a block; the insert cursor
    // must differ from the block, so it is a bar where styles can be set, and the
    // terminal's normal cursor where only "visible" and "very visible" exist.
    switch (screen.cursorShape) {
      case CursorShape::kHidden:
        out += caps.hideCursor;
        break;
      case CursorShape::kNormal:
        out += caps.normalCursor + caps.underlineStyle;
        break;
      case CursorShape::kInsert:
        out += caps.normalCursor + caps.barStyle;
        break;
      case CursorShape::kBlock:
        out += caps.normalCursor + (caps.blockStyle.empty() ? caps.bigCursor : caps.blockStyle);
        break;
    }
    shape_ = screen.cursorShape;
    shapeKnown_ = true;
  }
  if (shape_ != CursorShape::kHidden) {
    int row = screen.cursorRow < 0 ? 0 : screen.cursorRow >= kRows ? kRows - 1 : screen.cursorRow;
    int col = screen.cursorCol < 0 ? 0 : screen.cursorCol >= kCols ? kCols - 1 : screen.cursorCol;
    MoveTo(shown_, screen, row, col, out);
  }
}

namespace {

// Whether a line may break at the blank text[at]: not inside a size ("80 × 25").
bool Breakable(std::string_view text, std::size_t at) {
  constexpr std::string_view kTimes = "×";
  return text.substr(at + 1, kTimes.size()) != kTimes &&
         (at < kTimes.size() || text.substr(at - kTimes.size(), kTimes.size()) != kTimes);
}

// `text` word-wrapped to `width` columns, a line longer than the width cut at it.
std::vector<std::string_view> Wrapped(std::string_view text, int width) {
  std::vector<std::string_view> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') {
      ++i;
    }
    std::size_t lineStart = i;
    std::size_t lastBreak = std::string_view::npos;
    int n = 0;
    std::size_t j = i;
    while (j < text.size() && n < width) {
      if (text[j] == ' ' && Breakable(text, j)) {
        lastBreak = j;
      }
      std::size_t k = j;
      detail::DecodeUtf8(text, k);
      j = k;
      ++n;
    }
    std::size_t lineEnd = j;
    if (j < text.size() && !(text[j] == ' ' && Breakable(text, j)) &&
        lastBreak != std::string_view::npos) {
      lineEnd = lastBreak;
    }
    if (lineEnd == lineStart) {
      break;
    }
    lines.push_back(text.substr(lineStart, lineEnd - lineStart));
    i = lineEnd;
  }
  return lines;
}

}  // namespace

std::string TooSmallNotice(int cols, int rows) {
  int width = std::max(cols, 1);
  int height = std::max(rows, 1);
  const std::string need = "80 × 25";
  const std::string now = std::to_string(cols) + " × " + std::to_string(rows);
  // From the fullest notice down to the shortest, the first that fits the rows is shown; the
  // last is cut to them. Each notice is one or more paragraphs.
  const std::vector<std::string> notices[] = {
      {"Окно терминала слишком мало.", "Нужно не меньше " + need + " знаков, сейчас " + now + ".",
       "Увеличьте окно, и работа продолжится."},
      {"Окно слишком мало: нужно " + need + ", сейчас " + now + "."},
      {"Нужно " + need + ", сейчас " + now + "."},
      {"Нужно " + need + "."},
      {need},
  };
  std::vector<std::string_view> lines;
  for (const std::vector<std::string>& notice : notices) {
    lines.clear();
    for (const std::string& paragraph : notice) {
      std::vector<std::string_view> more = Wrapped(paragraph, width);
      lines.insert(lines.end(), more.begin(), more.end());
    }
    if (static_cast<int>(lines.size()) <= height) {
      break;
    }
  }
  lines.resize(std::min(lines.size(), static_cast<std::size_t>(height)));
  std::string out = "\x1B[0m\x1B[H\x1B[2J";
  for (std::size_t row = 0; row < lines.size(); ++row) {
    out += "\x1B[";
    AppendNumber(out, static_cast<int>(row) + 1);
    out += 'H';
    out.append(lines[row]);
  }
  return out;
}

}  // namespace pc::term
