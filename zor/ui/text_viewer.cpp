/*
 * Runs a scrolling text window in a loop of marks, key, step and drawing. StepTextView alone
 * decides how a key moves the position and draws nothing; ViewText copies the new position into
 * the Viewer, which draws from it. A move by one line shifts the screen and draws the line that
 * came in, while larger or sideways moves redraw the area. The caller's exit keys are looked at
 * only when a key has moved nothing.
 */
#include "zor/ui/text_viewer.h"

#include <algorithm>

#include "zor/ui/screen.h"

namespace zor {

namespace {

constexpr char kUpMark = 0x18;
constexpr char kDownMark = 0x19;
constexpr char kLeftMark = 0x11;
constexpr char kFrameLine = static_cast<char>(0xCD);  // "═"

constexpr int kSideStep = 8;

struct Viewer {
  int top, left, bottom, right;
  // A view of the caller's strings, which must stay alive and unchanged while the window runs.
  std::span<const std::string> lines;
  int first = 0;   // first visible line
  int offset = 0;  // first visible column of the lines

  int Height() const { return bottom - top + 1; }
  int Width() const { return right - left + 1; }
  int Count() const { return static_cast<int>(lines.size()); }

  void DrawLine(int index, int row) const {
    const std::string& line = lines[static_cast<std::size_t>(index)];
    if (offset == 0) {
      PutText(row, left, Width(), scheme.viewerText, std::string_view(line).substr(0, Width()));
      return;
    }
    // Once the text is shifted, the first column holds the mark, and one column less is left for
    // text.
    PutCell(row, left, scheme.viewerFrame, kLeftMark);
    std::string_view shown;
    // substr throws when it starts past the end, so a line shorter than the offset stays an empty
    // view, and PutText blanks its row.
    if (static_cast<std::size_t>(offset) < line.size()) {
      shown = std::string_view(line).substr(offset);
    }
    PutText(row, left + 1, Width() - 1, scheme.viewerText, shown.substr(0, Width() - 1));
  }

  void DrawLines() const {
    for (int i = first; i < std::min(Count(), first + Height()); ++i) {
      DrawLine(i, top + i - first);
    }
  }

  void Redraw() const {
    // DrawLines writes no row past the last line, so those rows get their colour here.
    ClearRect(top, left, bottom, right, scheme.viewerText);
    DrawLines();
  }

  void DrawMarks() const {
    // The frame character wipes a mark that no longer applies. With 30 lines in 20 rows, the down
    // mark goes when first reaches 10.
    PutCell(bottom + 1, right - 3, scheme.viewerFrame, first > 0 ? kUpMark : kFrameLine);
    PutCell(bottom + 1, right - 2, scheme.viewerFrame,
            first < Count() - Height() ? kDownMark : kFrameLine);
  }
};

bool IsExitKey(pc::KeyCode key, std::span<const pc::KeyCode> exitKeys) {
  for (pc::KeyCode k : exitKeys) {
    // The 0 is tested before the match, so a key code of 0 never ends the viewing.
    if (k == 0) {
      return false;
    }
    if (k == key) {
      return true;
    }
  }
  return false;
}

}  // namespace

ViewChange StepTextView(TextView& view, pc::KeyCode key) {
  const bool above = view.first > 0;
  const bool below = view.first < view.count - view.height;
  // A text shorter than the window gives a negative difference, 5 - 20 = -15, so the last position
  // is held at 0.
  const int lastFirst = std::max(0, view.count - view.height);
  int first = view.first;
  int offset = view.offset;
  switch (key) {
    // Up and Down report kStill at the ends, not kUnmoved, so they neither chirp nor end the
    // viewing, even when listed as exit keys.
    case pc::key::kUp:
      if (!above) {
        return ViewChange::kStill;
      }
      --view.first;
      return ViewChange::kLineAbove;
    case pc::key::kDown:
      if (!below) {
        return ViewChange::kStill;
      }
      ++view.first;
      return ViewChange::kLineBelow;
    case pc::key::kPgUp:
      if (above) {
        first = std::max(0, view.first - view.height);
      }
      break;
    case pc::key::kPgDn:
      if (below) {
        // The last page stays full: with 50 lines in 20 rows, a step from 20 goes to min(30, 40) =
        // 30.
        first = std::min(lastFirst, view.first + view.height);
      }
      break;
    case pc::key::kCtrlPgUp:
      if (above) {
        first = 0;
      }
      break;
    case pc::key::kCtrlPgDn:
      if (below) {
        first = lastFirst;
      }
      break;
    case pc::key::kLeft:
      if (view.offset > 0) {
        offset = std::max(0, view.offset - kSideStep);
      }
      break;
    case pc::key::kRight:
      if (view.offset < view.lastOffset) {
        offset = std::min(view.lastOffset, view.offset + kSideStep);
      }
      break;
    case pc::key::kHome:
      if (view.offset > 0) {
        offset = 0;
      }
      break;
    case pc::key::kEnd:
      if (view.offset < view.lastOffset) {
        offset = view.lastOffset;
      }
      break;
    default:
      break;
  }
  // Covers unknown keys and moves already at their limit alike, so PgUp as an exit key ends the
  // viewing only from the top.
  if (first == view.first && offset == view.offset) {
    return ViewChange::kUnmoved;
  }
  view.first = first;
  view.offset = offset;
  return ViewChange::kRedraw;
}

pc::KeyCode ViewText(int top, int left, int bottom, int right, std::span<const std::string> lines,
                     int maxWidth, std::string_view title, std::span<const pc::KeyCode> exitKeys) {
  DrawDoubleFrame(top - 1, left - 1, bottom + 1, right + 1, scheme.viewerFrame);
  PutTitle(top - 1, left - 1, right + 1, title, scheme.viewerTitle);
  Viewer v{top, left, bottom, right, lines};
  // The extra one makes up for the column the left mark takes: 100 wide in 78 columns gives 23,
  // and the 77 columns left show 23 to 99. A width of 60 gives -17, so the offset stays 0.
  TextView view{v.Height(), v.Count(), maxWidth - v.Width() + 1};
  // The frame has blanked the area; rows without a line keep its colours until a redraw.
  v.DrawLines();
  for (;;) {
    v.DrawMarks();
    pc::SetFocus(top, left);
    const pc::KeyCode key = pc::WaitKey();
    const ViewChange change = StepTextView(view, key);
    // Copied before the drawing below, which reads the position from v.
    v.first = view.first;
    v.offset = view.offset;
    switch (change) {
      case ViewChange::kStill:
        break;
      case ViewChange::kLineAbove:
        ScrollDown(top, left, bottom, right, 1, scheme.viewerText);
        v.DrawLine(v.first, top);
        break;
      case ViewChange::kLineBelow:
        ScrollUp(top, left, bottom, right, 1, scheme.viewerText);
        // The step has already moved first, so this is the line that came in at the bottom; it
        // exists because StepTextView found lines below.
        v.DrawLine(v.first + v.Height() - 1, bottom);
        break;
      case ViewChange::kRedraw:
        v.Redraw();
        break;
      case ViewChange::kUnmoved:
        if (IsExitKey(key, exitKeys)) {
          return key;
        }
        PlaySignal(Signal::kChirp);
        break;
    }
  }
}

}  // namespace zor
