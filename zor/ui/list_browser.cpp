#include "zor/ui/list_browser.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp866.h"

namespace zor {

namespace {

constexpr char kUpMark = '\x18';
constexpr char kDownMark = '\x19';
constexpr char kFrameLine = '\xCD';  // ═

bool LeavesList(KeyCode k) {
  return k == pc::key::kEnter || k == pc::key::kEsc || (k >= pc::key::F(1) && k <= pc::key::F(10));
}

struct ListWindow {
  int top, left, bottom, right;
  int h, w;
  std::uint32_t count;
  std::string_view filler;
  std::span<const std::string_view> lines;
  std::span<std::uint8_t> marks;

  std::uint8_t EntryAttr(std::uint32_t i) const {
    return marks[i] != 0 ? scheme.listMarked : scheme.listText;
  }
  std::uint8_t BarAttr(std::uint32_t i) const {
    return marks[i] != 0 ? scheme.listCursorMarked : scheme.listCursor;
  }
  void DrawRow(std::uint32_t first, int k) const {
    std::uint64_t i = std::uint64_t{first} + static_cast<std::uint64_t>(k);
    if (i < count) {
      PutText(top + k, left, w, EntryAttr(static_cast<std::uint32_t>(i)), lines[i]);
    } else {
      PutText(top + k, left, w, scheme.listText, filler);
    }
  }
  void DrawRows(std::uint32_t first) const {
    for (int k = 0; k < h; ++k) DrawRow(first, k);
  }
  int RowOf(std::uint32_t first, std::uint32_t i) const {
    return top + static_cast<int>(i - first);
  }
};

}  // namespace

KeyCode BrowseList(bool draw, int top, int left, int bottom, int right, std::uint32_t& first,
                   std::uint32_t& cursor, std::int64_t firstMarkable, std::string_view title,
                   std::string_view heading, std::string_view filler,
                   std::span<const std::string_view> lines, std::span<std::uint8_t> marks,
                   bool showCount) {
  const ListWindow win{top,
                       left,
                       bottom,
                       right,
                       bottom - top + 1,
                       right - left + 1,
                       static_cast<std::uint32_t>(lines.size()),
                       filler,
                       lines,
                       marks};
  const std::uint32_t count = win.count;
  const auto h = static_cast<std::uint32_t>(win.h);

  SavedRect hintRow = SaveHintLine();
  ShowHint(firstMarkable >= static_cast<std::int64_t>(count) ? Hint::kList : Hint::kMarkableList);
  // A position kept from a longer list comes back onto its last entry.
  if (count > 0 && cursor >= count) cursor = count - 1;
  if (cursor < first || cursor - first > h - 1) first = cursor;

  if (draw) {
    if (heading.empty()) {
      DrawDoubleFrame(top - 1, left - 1, bottom + 1, right + 1, scheme.listFrame);
      PutTitle(top - 1, left, right, title, scheme.listTitle);
    } else {
      DrawDoubleFrame(top - 2, left - 1, bottom + 1, right + 1, scheme.listFrame);
      PutTitle(top - 2, left, right, title, scheme.listTitle);
      PutText(top - 1, left, win.w, scheme.listMarked, heading);
    }
    if (showCount && left + 14 < right - 5) {
      std::string total;
      total.append("Всего:"_cp);
      char digits[16];
      std::snprintf(digits, sizeof digits, "%4u ", count);
      total = " " + total + digits;
      // Counts of five digits and more widen the field rather than lose digits.
      PutText(bottom + 1, left + 2, std::max(12, static_cast<int>(total.size())), scheme.listFrame,
              total);
    }
    win.DrawRows(first);
  }

  if (count == 0) {
    KeyCode key = pc::WaitKey();
    while (!LeavesList(key)) key = pc::WaitKey();
    first = 0;
    cursor = 0;
    RestoreHintLine(std::move(hintRow));
    return key;
  }

  auto paintBar = [&] {
    RecolourRun(RecolourMode::kReplace, win.RowOf(first, cursor), left, win.BarAttr(cursor), win.w);
  };
  auto clearBar = [&] {
    RecolourRun(RecolourMode::kReplace, win.RowOf(first, cursor), left, win.EntryAttr(cursor),
                win.w);
  };
  paintBar();

  KeyCode key = 0;
  for (;;) {
    PutCell(bottom + 1, right - 3, scheme.listFrame, first > 0 ? kUpMark : kFrameLine);
    PutCell(bottom + 1, right - 2, scheme.listFrame,
            std::uint64_t{first} + h < count ? kDownMark : kFrameLine);
    key = pc::WaitKey();
    if (LeavesList(key)) break;
    const std::uint32_t last = count - 1;
    const std::uint32_t bottomRow = first + h - 1;  // the entry on the bottom row
    switch (key) {
      case pc::key::kUp:
        if (cursor == 0) break;
        clearBar();
        if (cursor == first) {
          ScrollDown(top, left, bottom, right, 1, scheme.listText);
          --first;
          win.DrawRow(first, 0);
        }
        --cursor;
        paintBar();
        break;
      case pc::key::kDown:
        if (cursor >= last) break;
        clearBar();
        if (cursor == bottomRow) {
          ScrollUp(top, left, bottom, right, 1, scheme.listText);
          ++first;
          win.DrawRow(first, win.h - 1);
        }
        ++cursor;
        paintBar();
        break;
      case pc::key::kPgUp:
        if (cursor == 0) break;
        clearBar();
        if (cursor == first) {
          first = first >= h - 1 ? first - (h - 1) : 0;
          win.DrawRows(first);
        }
        cursor = first;
        paintBar();
        break;
      case pc::key::kPgDn:
        if (cursor >= last) break;
        clearBar();
        if (std::uint64_t{first} + h - 1 >= last) {
          cursor = last;
        } else if (cursor != bottomRow) {
          cursor = bottomRow;
        } else {
          first = static_cast<std::uint32_t>(
              std::min<std::uint64_t>(std::uint64_t{first} + h - 1, count - h));
          win.DrawRows(first);
          cursor = first + h - 1;
        }
        paintBar();
        break;
      case pc::key::kHome:
        if (cursor == 0) break;
        first = 0;
        win.DrawRows(first);
        cursor = 0;
        paintBar();
        break;
      case pc::key::kEnd:
        first = count > h ? count - h : 0;
        win.DrawRows(first);
        cursor = last;
        paintBar();
        break;
      case pc::key::kIns:
        if (static_cast<std::int64_t>(cursor) < firstMarkable) break;
        marks[cursor] = marks[cursor] != 0 ? 0 : 1;
        RecolourRun(RecolourMode::kForeground, win.RowOf(first, cursor), left, win.BarAttr(cursor),
                    win.w);
        break;
      default:
        PlaySignal(Signal::kChirp);
        break;
    }
  }
  clearBar();
  RestoreHintLine(std::move(hintRow));
  return key;
}

std::int64_t PickFromList(int row, std::string_view heading,
                          std::span<const std::string_view> lines, std::uint32_t current) {
  const auto count = static_cast<std::uint32_t>(lines.size());
  std::vector<std::uint8_t> marks(count, 0);
  const int left = 40 - static_cast<int>(heading.size()) / 2;
  const int right = left + static_cast<int>(heading.size());
  const int bottom = static_cast<int>(std::min<std::int64_t>(std::int64_t{row} + count + 3, 23));

  SavedRect saved = SaveRect(row, 1, bottom, 78);
  ShadeRect(row + 1, left - 2, bottom, right + 4, scheme.listFrame);
  std::uint32_t first = 0;
  std::uint32_t cursor = current;
  KeyCode key = BrowseList(true, row + 2, left - 2, bottom - 2, right + 2, first, cursor, count, {},
                           heading, {}, lines, marks, false);
  RestoreRect(std::move(saved), row, 1, bottom, 78);
  return key == pc::key::kEsc ? -1 : static_cast<std::int64_t>(cursor);
}

}  // namespace zor
