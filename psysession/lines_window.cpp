/*
 * Shows lines in the viewer over the current screen, then puts back the area and the hint line it
 * had saved.
 */
#include "psysession/lines_window.h"

#include <algorithm>

#include "zor/ui/screen.h"
#include "zor/ui/text_viewer.h"

namespace psysession {

void ShowLines(std::span<const std::string> lines, std::string_view title) {
  int widest = 0;
  // CP866 has one byte per character, so the size is the width in columns.
  for (const std::string& line : lines) widest = std::max(widest, static_cast<int>(line.size()));
  // The zero ends the list of exit keys.
  constexpr pc::KeyCode kExits[] = {pc::key::kEsc, pc::key::kEnter, 0};
  zor::SavedRect saved = zor::SaveRect(2, 0, 22, 79);
  zor::SavedRect hint = zor::SaveHintLine();
  zor::ShowHint(zor::Hint::kViewer);
  zor::ViewText(3, 4, 20, 75, lines, widest, title, kExits);
  zor::RestoreHintLine(std::move(hint));
  zor::RestoreRect(std::move(saved), 2, 0, 22, 79);
}

}  // namespace psysession
