// The framed list of one-line entries with a cursor bar and marking, and the small pop-up
// that picks one entry from such a list.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "core/records/list_marks.h"
#include "zor/ui/screen.h"

namespace zor {

// Entry `index` of a list, asked for when its row is drawn, so that only the visible entries
// are ever made; the text stays valid until the next entry is asked for.
using ListEntry = std::function<std::string_view(std::uint32_t index)>;
// The entries of a list held in memory.
ListEntry EntriesOf(std::span<const std::string_view> lines);

// A framed list of `count` entries shown in rows top..bottom, columns left..right. With a
// heading the frame starts two rows above `top`; `filler` is drawn on the rows past the last
// entry. Ins toggles the mark of entries from `firstMarkable` on (-1: every entry; the count
// or more: marking off).
struct ListView {
  int top = 0, left = 0, bottom = 0, right = 0;
  std::string_view title;
  std::string_view heading;
  std::string_view filler;
  std::uint32_t count = 0;
  ListEntry entry;
  ListMarks* marks = nullptr;  // `count` of them
  std::int64_t firstMarkable = -1;
  bool showCount = false;
};

// The first visible entry and the entry under the bar.
struct ListPosition {
  std::uint32_t first = 0;
  std::uint32_t cursor = 0;
  bool operator==(const ListPosition&) const = default;
};

// What a key does to a list, for the loop to show.
enum class ListChange {
  kNone,        // refused without a sound
  kRefused,     // refused with the error chirp
  kLeave,       // Enter, Esc or F1-F10: the browsing ends
  kBar,         // the bar moves within the window
  kScrollDown,  // the window moves up by one entry
  kScrollUp,    // the window moves down by one entry
  kPage,        // the window shows other entries, every row drawn again
  kMark,        // the entry under the bar is marked or unmarked
};

struct ListStep {
  ListPosition to;
  ListChange change = ListChange::kNone;
};

// A position kept from another list, fitted to `count` entries on `rows` rows: a cursor past
// the end comes back onto the last entry, and a cursor outside the window starts it.
ListPosition FitListPosition(ListPosition at, std::uint32_t count, std::uint32_t rows);
// The effect of `key` on a list of `count` entries shown on `rows` rows.
ListStep StepList(ListPosition at, std::uint32_t count, std::uint32_t rows,
                  std::int64_t firstMarkable, KeyCode key);

// Shows the list and moves the bar until Enter, Esc or F1-F10, which it returns. `first` and
// `cursor` are kept by the caller between calls. Only the visible rows are drawn, whatever the
// length of the list.
KeyCode BrowseList(const ListView& view, std::uint32_t& first, std::uint32_t& cursor);

// A centred pop-up from `row` down (at most to row 23) with the heading and the lines, the bar
// on `current`. Returns the index chosen with Enter or a function key, or -1 after Esc.
std::int64_t PickFromList(int row, std::string_view heading,
                          std::span<const std::string_view> lines, std::uint32_t current);

}  // namespace zor
