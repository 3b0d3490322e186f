// Scrolling by the terminal: a band of full-width rows that the terminal shows already, some
// rows away from where the screen wants them, is moved there with the terminal's scroll region
// instead of being written again. Pure code, no tty.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/terminal/terminal_screen.h"

namespace pc::term {

// Rows top..bottom of the terminal moved by `lines`: up when above 0, down when below. The
// rows that come in at the other end are blank until they are written.
struct Scroll {
  int top = 0;
  int bottom = 0;
  int lines = 0;
  friend bool operator==(const Scroll&, const Scroll&) = default;
};

// The scrolls that bring rows the terminal shows to where `screen` has them: each moves a run
// of rows that are, in all 80 columns, rows of `shown` the same number of lines away. At most
// `limit`, those that put the most changed rows in place first.
std::vector<Scroll> ScrollsToward(const Shown& shown, const Screen& screen, std::size_t limit);

// Appends the bytes that scroll the terminal and moves `shown` with it: the rows that come in
// are not known, nor where the cursor is. False, with nothing appended, where the terminal
// cannot scroll so. `top` is the terminal's row of the screen's row 0.
bool AppendScroll(const Caps& caps, int termCols, const Scroll& scroll, Shown& shown,
                  std::string& out, int top = 0);

}  // namespace pc::term
