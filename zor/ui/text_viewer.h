// A framed window that shows lines held in memory and scrolls them until one of the
// caller's keys is pressed.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/machine/platform.h"

namespace zor {

// Where the viewer stands: the first visible line and the first visible column, with what
// bounds them.
struct TextView {
  int height = 0;      // visible lines
  int count = 0;       // lines in all
  int lastOffset = 0;  // the widest line minus the visible width, plus one
  int first = 0;
  int offset = 0;
};

// What a key did to the view, for the loop to show.
enum class ViewChange {
  kStill,      // Up or Down at the end of the text: nothing happens
  kLineAbove,  // one line came in at the top
  kLineBelow,  // one line came in at the bottom
  kRedraw,     // the page or the columns moved
  kUnmoved,    // the key moves nothing: it may end the viewing, or chirps
};

// The effect of `key` on the view.
ViewChange StepTextView(TextView& view, pc::KeyCode key);

// Shows `lines` (CP866) in the text area top..bottom, left..right, framed one cell outside
// it with the title on the top frame line. `maxWidth` is the widest line; sideways scrolling
// needs it wider than the area. Returns the key of `exitKeys` that ended the viewing; the
// window stays on the screen. A 0 in `exitKeys` ends the list.
pc::KeyCode ViewText(int top, int left, int bottom, int right, std::span<const std::string> lines,
                     int maxWidth, std::string_view title, std::span<const pc::KeyCode> exitKeys);

}  // namespace zor
