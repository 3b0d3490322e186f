// The blanks whose results are on the screen, so that a report of them that reaches its file
// or the printer is logged as printed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/records/test_kind.h"

namespace zor {

struct ShownBlanks {
  TestKind test = TestKind::kYampolsky;
  std::vector<std::string> ids;  // "" for a blank not stored
};

// Runs `show` with `blanks` on the screen; a report delivered meanwhile names them.
void ShowingBlanks(ShownBlanks blanks, const std::function<void()>& show);

// The printed event of the blanks on the screen; none outside ShowingBlanks.
void AuditPrinted();

}  // namespace zor
