// Boxes of double lines written into the output window one line after another.
#pragma once

#include <string>
#include <vector>

#include "core/scoring/kmt_texts.h"

namespace kmt {

inline constexpr int kBoxWidth = kInnerWidth + 2;

// The lines of the box as they are written: top, inner lines, bottom, CP866.
std::vector<std::string> BoxLines(const Box& box);
// Each on a line of its own in the output window: a line of `width` blanks, a box.
void WriteBlankLine(int width);
// The focus goes to the first character of the box's text.
void WriteBox(const Box& box);

}  // namespace kmt
