#include "kmt/box.h"

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"

namespace kmt {

namespace {

std::string Border(std::string_view left, std::string_view right) {
  std::string line(left);
  // One byte per pass, so a border is 55 + 2 = 57 columns.
  for (int i = 0; i < kInnerWidth; ++i) line += "═"_cp;
  line += right;
  return line;
}

}  // namespace

std::vector<std::string> BoxLines(const Box& box) {
  std::vector<std::string> lines{Border("╔"_cp, "╗"_cp)};
  for (std::string_view inner : box.inner) {
    // The first empty line ends the box; a visible blank row needs 55 spaces.
    if (inner.empty()) break;
    std::string line;
    line.append("║"_cp);
    line += inner;
    line += "║"_cp;
    lines.push_back(std::move(line));
  }
  lines.push_back(Border("╚"_cp, "╝"_cp));
  return lines;
}

void WriteBlankLine(int width) {
  pc::con::WriteLn(std::string(static_cast<std::size_t>(width), ' '));
}

void WriteBox(const Box& box) {
  const std::vector<std::string> lines = BoxLines(box);
  for (const std::string& line : lines) pc::con::WriteLn(line);
  // The first character of text, counted back from the line under the box, where the window
  // may have scrolled to; a box of blanks gets it on its first inner line.
  int row = 0;
  std::size_t col = 0;
  for (std::size_t k = 0; k + 2 < lines.size(); ++k) {
    col = box.inner[k].find_first_not_of(' ');
    if (col != std::string_view::npos) {
      row = static_cast<int>(k);
      break;
    }
    col = 0;
  }
  pc::SetFocus(pc::CursorRow() - static_cast<int>(lines.size()) + 1 + row,
               pc::CursorCol() + 1 + static_cast<int>(col));
}

}  // namespace kmt
