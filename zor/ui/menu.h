// The menu of zor: items anywhere on the screen, a highlight moved with the cursor keys and
// a description line for the highlighted item.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "zor/ui/screen.h"

namespace zor {

// Which arrows end the call instead of moving the highlight.
enum class MenuExitMode {
  kBar = 1,   // a horizontal bar: Up and Down end it
  kBox = 2,   // a pull-down box of a bar: Left and Right end it
  kFree = 3,  // a stand-alone menu: every arrow moves
};

struct MenuItem {
  int row;
  int col;
  std::string_view text;  // drawn as it stands, in its own length
  std::string_view description;
};

// Draws the menu; unless drawOnly, runs it until Enter, Esc or an exit arrow and returns
// that key (drawOnly returns 0). `selection` is read on entry and holds the highlighted
// item on return. Every way out but Enter leaves no highlight.
KeyCode RunMenu(bool drawOnly, MenuExitMode mode, std::span<const MenuItem> items,
                std::uint8_t normalAttr, std::uint8_t selectedAttr, int& selection,
                int descriptionRow, std::uint8_t descriptionAttr);

// The foot of a full-screen menu: "╠═══ Вы выбрали работу : ═...╣" on row 20, the "╟" that
// joins the frame to the description lines on row 21, and the menu hint.
void DrawMenuFoot();

}  // namespace zor
