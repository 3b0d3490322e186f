// Option fields of the forms: choices side by side, one of them chosen.
#pragma once

#include <span>
#include <string_view>

#include "zor/ui/screen.h"

namespace zor {

struct OptionChoice {
  int row;
  int col;
  std::string_view text;
};

// The chosen choice in optionActive while the field has the focus and in optionChosen when
// it has not; the others in optionText.
void DrawOptionField(std::span<const OptionChoice> choices, int chosen, bool focused);

// With the focus on the field: Left and Right choose the previous and the next choice,
// wrapping at the ends; Up, Down, Enter and Esc are returned; other keys are ignored.
// The field is left drawn with the focus.
KeyCode EditOptionField(std::span<const OptionChoice> choices, int& chosen);

}  // namespace zor
