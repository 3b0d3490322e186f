/*
 * Shows a scrolling list with a cursor bar and optional marks, and builds a small pop-up picker on
 * it. StepList works out the new position and the kind of change from a key without touching the
 * screen or the marks; ListWindow::Show then draws just that change and flips marks. BrowseList
 * fits the caller's position, runs this loop and hands the final position back. PickFromList lays
 * out a window, calls BrowseList and restores the screen beneath.
 */
#include "zor/ui/list_browser.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/cp866.h"

namespace zor {

namespace {

constexpr char kUpMark = '\x18';
constexpr char kDownMark = '\x19';
constexpr char kFrameLine = '\xCD';  // ═

bool LeavesList(KeyCode k) {
  // The range test relies on the codes of F1 to F10 being consecutive.
  return k == pc::key::kEnter || k == pc::key::kEsc || (k >= pc::key::F(1) && k <= pc::key::F(10));
}

// The list's window on the screen.
struct ListWindow {
  const ListView& view;
  int h = view.bottom - view.top + 1;
  int w = view.right - view.left + 1;
  std::uint32_t count = view.count;

  // Reads the marks for each entry drawn, so a list that is not empty needs a marks vector even
  // when marking is off.
  bool Marked(std::uint32_t i) const { return (*view.marks)[i]; }
  std::uint8_t EntryAttr(std::uint32_t i) const {
    return Marked(i) ? scheme.listMarked : scheme.listText;
  }
  std::uint8_t BarAttr(std::uint32_t i) const {
    return Marked(i) ? scheme.listCursorMarked : scheme.listCursor;
  }
  void DrawRow(std::uint32_t first, int k) const {
    // Added in 64 bits, because a wrapped 32-bit sum near the top of the range would show entries
    // from the start of the list instead of filler.
    std::uint64_t i = std::uint64_t{first} + static_cast<std::uint64_t>(k);
    if (i < count) {
      const auto index = static_cast<std::uint32_t>(i);
      PutText(view.top + k, view.left, w, EntryAttr(index), view.entry(index));
    } else {
      PutText(view.top + k, view.left, w, scheme.listText, view.filler);
    }
  }
  void DrawRows(std::uint32_t first) const {
    for (int k = 0; k < h; ++k) DrawRow(first, k);
  }
  // Holds only while the cursor lies inside the window; a cursor below `first` would wrap the
  // unsigned difference.
  int RowOf(ListPosition at) const { return view.top + static_cast<int>(at.cursor - at.first); }
  void PaintBar(ListPosition at) const {
    RecolourRun(RecolourMode::kReplace, RowOf(at), view.left, BarAttr(at.cursor), w);
  }
  void ClearBar(ListPosition at) const {
    RecolourRun(RecolourMode::kReplace, RowOf(at), view.left, EntryAttr(at.cursor), w);
  }
  // Redraws both cells each time, so an arrow that no longer applies turns back into frame line.
  // With 10 rows from entry 0, a count of 10 shows no down mark and 11 shows one.
  void DrawScrollMarks(std::uint32_t first) const {
    PutCell(view.bottom + 1, view.right - 3, scheme.listFrame, first > 0 ? kUpMark : kFrameLine);
    PutCell(view.bottom + 1, view.right - 2, scheme.listFrame,
            std::uint64_t{first} + static_cast<std::uint32_t>(h) < count ? kDownMark : kFrameLine);
  }
  void DrawFrame() const {
    const ListView& v = view;
    if (v.heading.empty()) {
      DrawDoubleFrame(v.top - 1, v.left - 1, v.bottom + 1, v.right + 1, scheme.listFrame);
      PutTitle(v.top - 1, v.left, v.right, v.title, scheme.listTitle);
    } else {
      DrawDoubleFrame(v.top - 2, v.left - 1, v.bottom + 1, v.right + 1, scheme.listFrame);
      PutTitle(v.top - 2, v.left, v.right, v.title, scheme.listTitle);
      PutText(v.top - 1, v.left, w, scheme.listMarked, v.heading);
    }
    // The usual 12-cell total covers left + 2 to left + 13; this test keeps it clear of the scroll
    // marks near the right corner.
    if (v.showCount && v.left + 14 < v.right - 5) {
      std::string total;
      total.append("Всего:"_cp);
      char digits[16];
      std::snprintf(digits, sizeof digits, "%4u ", count);
      total = " " + total + digits;
      // Counts of five digits and more widen the field rather than lose digits.
      PutText(v.bottom + 1, v.left + 2, std::max(12, static_cast<int>(total.size())),
              scheme.listFrame, total);
    }
  }
  // Shows what a step changes, the bar standing at `at` before it.
  void Show(ListPosition at, const ListStep& step) const {
    switch (step.change) {
      case ListChange::kNone:
      case ListChange::kLeave:
        break;
      case ListChange::kRefused:
        PlaySignal(Signal::kChirp);
        break;
      case ListChange::kBar:
        ClearBar(at);
        PaintBar(step.to);
        break;
      case ListChange::kScrollDown:
        // The bar is cleared before scrolling, or its colours would travel with the row. The
        // scroll shifts the rows that stay visible, so only the uncovered one is drawn.
        ClearBar(at);
        ScrollDown(view.top, view.left, view.bottom, view.right, 1, scheme.listText);
        DrawRow(step.to.first, 0);
        PaintBar(step.to);
        break;
      case ListChange::kScrollUp:
        ClearBar(at);
        ScrollUp(view.top, view.left, view.bottom, view.right, 1, scheme.listText);
        DrawRow(step.to.first, h - 1);
        PaintBar(step.to);
        break;
      case ListChange::kPage:
        // Redrawing every row in its entry colours also removes the old bar, so no ClearBar is
        // needed.
        DrawRows(step.to.first);
        PaintBar(step.to);
        break;
      case ListChange::kMark:
        (*view.marks)[at.cursor].flip();
        RecolourRun(RecolourMode::kForeground, RowOf(at), view.left, BarAttr(at.cursor), w);
        break;
    }
  }
};

}  // namespace

// The lambda copies the span, not the lines, so the array and its text must outlive the returned
// function.
ListEntry EntriesOf(std::span<const std::string_view> lines) {
  return [lines](std::uint32_t index) { return lines[index]; };
}

// Expects at least one row. With 10 rows and 20 entries, first 45 and cursor 50 become 19 and 19,
// leaving the last entry on the top row. An empty list keeps its cursor, which BrowseList then
// resets.
ListPosition FitListPosition(ListPosition at, std::uint32_t count, std::uint32_t rows) {
  if (count > 0 && at.cursor >= count) at.cursor = count - 1;
  if (at.cursor < at.first || at.cursor - at.first > rows - 1) at.first = at.cursor;
  return at;
}

ListStep StepList(ListPosition at, std::uint32_t count, std::uint32_t rows,
                  std::int64_t firstMarkable, KeyCode key) {
  // Tested before the empty-list case, so that an empty list can still be left.
  if (LeavesList(key)) return {at, ListChange::kLeave};
  if (count == 0) return {at, ListChange::kNone};
  const std::uint32_t last = count - 1;
  const std::uint32_t bottomRow = at.first + rows - 1;  // the entry on the bottom row
  ListPosition to = at;
  switch (key) {
    case pc::key::kUp:
      if (at.cursor == 0) return {at, ListChange::kNone};
      --to.cursor;
      if (at.cursor != at.first) return {to, ListChange::kBar};
      --to.first;
      return {to, ListChange::kScrollDown};
    case pc::key::kDown:
      if (at.cursor >= last) return {at, ListChange::kNone};
      ++to.cursor;
      if (at.cursor != bottomRow) return {to, ListChange::kBar};
      ++to.first;
      return {to, ListChange::kScrollUp};
    case pc::key::kPgUp:
      if (at.cursor == 0) return {at, ListChange::kNone};
      if (at.cursor != at.first) {
        to.cursor = at.first;
        return {to, ListChange::kBar};
      }
      // Pages overlap by one entry: with 10 rows, first 20 becomes 11, and entry 20 moves from the
      // top row to the bottom one. Near the start the window stops at 0 instead of wrapping.
      to.first = at.first >= rows - 1 ? at.first - (rows - 1) : 0;
      to.cursor = to.first;
      return {to, ListChange::kPage};
    case pc::key::kPgDn:
      if (at.cursor >= last) return {at, ListChange::kNone};
      // The last entry is already within the window's reach, so only the bar moves. Passing this
      // test also proves count > rows, which keeps count - rows below from wrapping.
      if (std::uint64_t{at.first} + rows - 1 >= last) {
        to.cursor = last;
        return {to, ListChange::kBar};
      }
      if (at.cursor != bottomRow) {
        to.cursor = bottomRow;
        return {to, ListChange::kBar};
      }
      // With 25 entries on 10 rows, first 0 goes to 9 with the cursor on 18; the next page is held
      // at 15, with the cursor on the last entry, 24.
      to.first = static_cast<std::uint32_t>(
          std::min<std::uint64_t>(std::uint64_t{at.first} + rows - 1, count - rows));
      to.cursor = to.first + rows - 1;
      return {to, ListChange::kPage};
    case pc::key::kHome:
      if (at.cursor == 0) return {at, ListChange::kNone};
      return {{0, 0}, ListChange::kPage};
    case pc::key::kEnd:
      return {{count > rows ? count - rows : 0, last}, ListChange::kPage};
    case pc::key::kIns:
      // Compared as signed 64-bit values so that -1 lies below every index.
      if (static_cast<std::int64_t>(at.cursor) < firstMarkable) return {at, ListChange::kNone};
      return {at, ListChange::kMark};
    default:
      return {at, ListChange::kRefused};
  }
}

KeyCode BrowseList(const ListView& view, std::uint32_t& first, std::uint32_t& cursor) {
  const ListWindow win{view};
  const auto rows = static_cast<std::uint32_t>(win.h);

  // Saved before ShowHint overwrites the row; both ways out restore it.
  SavedRect hintRow = SaveHintLine();
  ShowHint(view.firstMarkable >= static_cast<std::int64_t>(win.count) ? Hint::kList
                                                                      : Hint::kMarkableList);
  ListPosition at = FitListPosition({first, cursor}, win.count, rows);
  win.DrawFrame();
  win.DrawRows(at.first);

  KeyCode key = 0;
  // StepList and the bar need an entry to stand on, so an empty list waits here for a leaving key
  // and ignores the others silently.
  if (win.count == 0) {
    pc::SetFocus(view.top, view.left);
    do {
      key = pc::WaitKey();
    } while (!LeavesList(key));
    first = 0;
    cursor = 0;
    RestoreHintLine(std::move(hintRow));
    return key;
  }

  win.PaintBar(at);
  for (;;) {
    win.DrawScrollMarks(at.first);
    pc::SetFocus(win.RowOf(at), view.left);
    key = pc::WaitKey();
    const ListStep step = StepList(at, win.count, rows, view.firstMarkable, key);
    if (step.change == ListChange::kLeave) break;
    win.Show(at, step);
    at = step.to;
  }
  // Leaves the list on screen without its bar; removing the window is up to the caller.
  win.ClearBar(at);
  first = at.first;
  cursor = at.cursor;
  RestoreHintLine(std::move(hintRow));
  return key;
}

std::int64_t PickFromList(int row, std::string_view heading,
                          std::span<const std::string_view> lines, std::uint32_t current) {
  const auto count = static_cast<std::uint32_t>(lines.size());
  ListMarks marks(count, false);
  const int left = 40 - static_cast<int>(heading.size()) / 2;
  const int right = left + static_cast<int>(heading.size());
  // Four lines from row 5 give bottom 12: the frame starts on 5, the heading is on 6, the lines
  // fill 7 to 10, the frame closes on 11 and the shade reaches 12. Longer lists stop at row 23 and
  // scroll.
  const int bottom = static_cast<int>(std::min<std::int64_t>(std::int64_t{row} + count + 3, 23));

  SavedRect saved = SaveRect(row, 1, bottom, 78);
  ShadeRect(row + 1, left - 2, bottom, right + 4, scheme.listFrame);
  std::uint32_t first = 0;
  // Needs no range check here, because BrowseList fits it to the count and the window.
  std::uint32_t cursor = current;
  const ListView view{.top = row + 2,
                      .left = left - 2,
                      .bottom = bottom - 2,
                      .right = right + 2,
                      .title = {},
                      .heading = heading,
                      .filler = {},
                      .count = count,
                      .entry = EntriesOf(lines),
                      .marks = &marks,
                      .firstMarkable = count,
                      .showCount = false};
  KeyCode key = BrowseList(view, first, cursor);
  RestoreRect(std::move(saved), row, 1, bottom, 78);
  return key == pc::key::kEsc ? -1 : static_cast<std::int64_t>(cursor);
}

}  // namespace zor
