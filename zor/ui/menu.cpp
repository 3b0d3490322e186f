/*
 * Draws a menu of freely placed items and moves a highlight among them until a key ends the call,
 * keeping the description line in step. RunMenu works on a local copy of the selection and stores
 * it back on leaving the key loop, whichever key ended it. DrawMenuFoot separately draws the fixed
 * lines at the bottom of a menu screen.
 */
#include "zor/ui/menu.h"

#include <string>

#include "platform/base/cp866.h"
#include "zor/ui/screen.h"

namespace zor {

KeyCode RunMenu(bool drawOnly, MenuExitMode mode, std::span<const MenuItem> items,
                std::uint8_t normalAttr, std::uint8_t selectedAttr, int& selection,
                int descriptionRow, std::uint8_t descriptionAttr) {
  const int n = static_cast<int>(items.size());
  auto draw = [&](int i, std::uint8_t attr) {
    const MenuItem& item = items[static_cast<std::size_t>(i)];
    PutText(item.row, item.col, 0, attr, item.text);
  };
  for (int i = 0; i < n; ++i) {
    draw(i, i == selection ? selectedAttr : normalAttr);
  }
  // Reads the item unchecked, so the menu needs at least one item and a selection within it.
  PutText(descriptionRow, 1, 78, descriptionAttr,
          items[static_cast<std::size_t>(selection)].description);
  if (drawOnly) {
    return 0;
  }

  int current = selection;
  KeyCode key = 0;
  for (;;) {
    const MenuItem& shown = items[static_cast<std::size_t>(current)];
    pc::SetFocus(shown.row, shown.col);
    key = pc::WaitKey();
    int next = current;
    // Both directions wrap: of four items, forward from 3 gives 0 and backward from 0 gives 3. A
    // single item yields itself, so nothing is redrawn.
    int forward = current + 1 < n ? current + 1 : 0;
    int backward = current > 0 ? current - 1 : n - 1;
    if (key == pc::key::kEnter || key == pc::key::kEsc) {
      break;
    }
    if (key == pc::key::kDown || key == pc::key::kUp) {
      if (mode == MenuExitMode::kBar) {
        break;
      }
      next = key == pc::key::kDown ? forward : backward;
    } else if (key == pc::key::kRight || key == pc::key::kLeft) {
      if (mode == MenuExitMode::kBox) {
        break;
      }
      next = key == pc::key::kRight ? forward : backward;
    } else if (key == pc::key::kHome) {
      next = 0;
    } else if (key == pc::key::kEnd) {
      next = n - 1;
    } else {
      PlaySignal(Signal::kChirp);
    }
    if (next != current) {
      draw(current, normalAttr);
      draw(next, selectedAttr);
      // The new description is drawn in its own length, so a longer old one would leave its tail
      // without this clearing.
      ClearRect(descriptionRow, 1, descriptionRow, 78, descriptionAttr);
      PutText(descriptionRow, 1, 0, descriptionAttr,
              items[static_cast<std::size_t>(next)].description);
      current = next;
    }
  }
  if (key != pc::key::kEnter) {
    draw(current, normalAttr);
  }
  selection = current;
  return key;
}

void DrawMenuFoot() {
  std::string chosen;
  chosen.append("╠═══ Вы выбрали работу : "_cp);
  // CP866 uses one byte per character, so size() counts screen cells: 79 here plus the closing
  // corner fill the 80 columns.
  while (chosen.size() < 79) {
    chosen.append("═"_cp);
  }
  chosen.append("╣"_cp);
  PutText(20, 0, 80, scheme.screen, chosen);
  PutCell(21, 0, scheme.screen, "╟"_cp[0]);
  ShowHint(Hint::kMenu);
}

}  // namespace zor
