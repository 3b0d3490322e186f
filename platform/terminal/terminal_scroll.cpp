#include "platform/terminal/terminal_scroll.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pc::term {

namespace {

std::uint64_t RowHash(const Cell (&row)[kCols]) {
  std::uint64_t h = 1469598103934665603U;
  for (const Cell& cell : row) {
    h = (h ^ (std::uint64_t{cell.ch} << 8 | cell.attr)) * 1099511628211U;
  }
  return h;
}

bool SameRow(const Cell (&a)[kCols], const Cell (&b)[kCols]) {
  return std::equal(std::begin(a), std::end(a), std::begin(b));
}

void AppendCsi(std::string& out, int n, char final) {
  out += "\x1B[";
  out += std::to_string(n);
  out += final;
}

}  // namespace

std::vector<Scroll> ScrollsToward(const Shown& shown, const Screen& screen, std::size_t limit) {
  std::uint64_t want[kRows];
  std::uint64_t have[kRows];
  for (int r = 0; r < kRows; ++r) {
    want[r] = RowHash(screen.cells[r]);
    have[r] = RowHash(shown.cells[r]);
  }
  // Whether the screen's row r is the terminal's row s.
  auto is = [&](int r, int s) {
    return s >= 0 && s < kRows && shown.rowKnown[s] && want[r] == have[s] &&
           SameRow(screen.cells[r], shown.cells[s]);
  };
  struct Found {
    Scroll scroll;
    int gain;  // rows put in place that are not in place now
  };
  std::vector<Found> found;
  for (int lines = 1; lines < kRows; ++lines) {
    for (const int dir :
         {1, -1}) {  // 1: the rows move up, screen row r being terminal row r + lines
      int r = 0;
      while (r < kRows) {
        if (!is(r, r + dir * lines)) {
          ++r;
          continue;
        }
        const int first = r;
        int gain = 0;
        for (; r < kRows && is(r, r + dir * lines); ++r) {
          gain += is(r, r) ? 0 : 1;
        }
        const int last = r - 1;
        if (gain > 0) {
          found.push_back(
              {dir > 0 ? Scroll{first, last + lines, lines} : Scroll{first - lines, last, -lines},
               gain});
        }
      }
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.gain > b.gain; });
  std::vector<Scroll> scrolls;
  for (std::size_t i = 0; i < found.size() && i < limit; ++i) {
    scrolls.push_back(found[i].scroll);
  }
  return scrolls;
}

bool AppendScroll(const Caps& caps, int termCols, const Scroll& scroll, Shown& shown,
                  std::string& out, int top) {
  const bool up = scroll.lines > 0;
  const int n = std::abs(scroll.lines);
  const std::string& one = up ? caps.lineUp : caps.lineDown;
  const bool counted = up ? caps.linesUp : caps.linesDown;
  if (!caps.scrollRegion || n == 0 || n > scroll.bottom - scroll.top || (one.empty() && !counted)) {
    return false;
  }
  // The line that comes in is blank in the colour set now, on a wider terminal past column 80
  // too, where nothing writes it again: there it takes the terminal's own colours.
  if (termCols > kCols && !(shown.styleKnown && shown.style == Style{})) {
    AppendSgr(out, Style{});
    shown.style = Style{};
    shown.styleKnown = true;
  }
  out += "\x1B[";
  out += std::to_string(top + scroll.top + 1);
  out += ';';
  out += std::to_string(top + scroll.bottom + 1);
  out += 'r';
  AppendCsi(out, top + (up ? scroll.bottom : scroll.top) + 1, 'H');
  std::string many;
  if (counted) {
    AppendCsi(many, n, up ? 'S' : 'T');
  }
  if (counted && (one.empty() || many.size() < one.size() * static_cast<std::size_t>(n))) {
    out += many;
  } else {
    for (int i = 0; i < n; ++i) {
      out += one;
    }
  }
  out += "\x1B[r";  // the whole screen again

  auto take = [&shown](int to, int from) {
    std::copy(std::begin(shown.cells[from]), std::end(shown.cells[from]),
              std::begin(shown.cells[to]));
    shown.rowKnown[to] = shown.rowKnown[from];
  };
  if (up) {
    for (int r = scroll.top; r <= scroll.bottom - n; ++r) {
      take(r, r + n);
    }
    for (int r = scroll.bottom - n + 1; r <= scroll.bottom; ++r) {
      shown.rowKnown[r] = false;
    }
  } else {
    for (int r = scroll.bottom; r >= scroll.top + n; --r) {
      take(r, r - n);
    }
    for (int r = scroll.top; r < scroll.top + n; ++r) {
      shown.rowKnown[r] = false;
    }
  }
  // Setting the region puts the cursor in the corner on some terminals and not on others.
  shown.row = shown.col = -1;
  return true;
}

}  // namespace pc::term
