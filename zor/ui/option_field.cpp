/*
 * Redraws the choices before each key wait, so a step by Left or Right shows on the next pass; the
 * caller's `chosen`, which must already index one of the choices, holds the result on return.
 */
#include "zor/ui/option_field.h"

namespace zor {

void DrawOptionField(std::span<const OptionChoice> choices, int chosen, bool focused) {
  for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
    const OptionChoice& c = choices[i];
    std::uint8_t attr = i != chosen ? scheme.optionText
                        : focused   ? scheme.optionActive
                                    : scheme.optionChosen;
    PutText(c.row, c.col, 0, attr, c.text);
  }
}

KeyCode EditOptionField(std::span<const OptionChoice> choices, int& chosen) {
  const int n = static_cast<int>(choices.size());
  for (;;) {
    DrawOptionField(choices, chosen, true);
    pc::SetFocus(choices[chosen].row, choices[chosen].col);
    KeyCode key = pc::WaitKey();
    switch (key) {
      case pc::key::kLeft:
        // Adding n keeps the dividend from going negative: of 3 choices, 0 goes to (0 + 2) % 3 =
        // 2.
        chosen = (chosen + n - 1) % n;
        break;
      case pc::key::kRight:
        chosen = (chosen + 1) % n;
        break;
      case pc::key::kUp:
      case pc::key::kDown:
      case pc::key::kEnter:
      case pc::key::kEsc:
        return key;
      default:
        break;
    }
  }
}

}  // namespace zor
