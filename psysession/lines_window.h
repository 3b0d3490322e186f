// A list of lines in a large framed window, shown until Enter or Esc: the import's refused
// lines, what an erasure finds and removes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace psysession {

// The lines (CP866) under the title, scrolled with the viewer's keys; the screen under the
// window comes back.
void ShowLines(std::span<const std::string> lines, std::string_view title);

}  // namespace psysession
