// A framed window that shows lines held in memory and scrolls them until one of the
// caller's keys is pressed.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/machine/platform.h"

namespace zor {

// Shows `lines` (CP866) in the text area top..bottom, left..right, framed one cell outside
// it with the title on the top frame line. `maxWidth` is the widest line; sideways scrolling
// needs it wider than the area. Returns the key of `exitKeys` that ended the viewing; the
// window stays on the screen. A 0 in `exitKeys` ends the list.
pc::KeyCode ViewText(int top, int left, int bottom, int right, std::span<const std::string> lines,
                     int maxWidth, std::string_view title, std::span<const pc::KeyCode> exitKeys);

}  // namespace zor
