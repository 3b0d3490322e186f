#include "kmt/box.h"

#include "platform/base/cp866.h"
#include "platform/machine/console.h"

namespace kmt {

namespace {

std::string Border(std::string_view left, std::string_view right) {
  std::string line(left);
  for (int i = 0; i < kInnerWidth; ++i) line += "═"_cp;
  line += right;
  return line;
}

}  // namespace

std::vector<std::string> BoxLines(const Box& box) {
  std::vector<std::string> lines{Border("╔"_cp, "╗"_cp)};
  for (std::string_view inner : box.inner) {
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
  for (const std::string& line : BoxLines(box)) pc::con::WriteLn(line);
}

}  // namespace kmt
