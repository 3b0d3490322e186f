// The framed list of one-line entries with a cursor bar and marking, and the small pop-up
// that picks one entry from such a list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "zor/ui/screen.h"

namespace zor {

// Shows `lines` in rows top..bottom, columns left..right, and moves the bar until Enter, Esc
// or F1-F10, which it returns. `first` (the first visible entry) and `cursor` are kept by the
// caller between calls. Ins toggles the mark of entries from `firstMarkable` on (-1: every
// entry; the count or more: marking off). With a heading the frame starts two rows above
// `top`; `filler` is drawn on the rows past the last entry. Only the visible rows are drawn,
// whatever the length of the list.
KeyCode BrowseList(bool draw, int top, int left, int bottom, int right, std::uint32_t& first,
                   std::uint32_t& cursor, std::int64_t firstMarkable, std::string_view title,
                   std::string_view heading, std::string_view filler,
                   std::span<const std::string_view> lines, std::span<std::uint8_t> marks,
                   bool showCount);

// A centred pop-up from `row` down (at most to row 23) with the heading and the lines, the bar
// on `current`. Returns the index chosen with Enter or a function key, or -1 after Esc.
std::int64_t PickFromList(int row, std::string_view heading,
                          std::span<const std::string_view> lines, std::uint32_t current);

}  // namespace zor
