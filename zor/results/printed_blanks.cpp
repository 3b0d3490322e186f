/*
 * Remembers which blanks are on the screen while a callback runs, so that AuditPrinted can log
 * them.
 */
#include "zor/results/printed_blanks.h"

#include <optional>
#include <utility>

#include "zor/storage/blank_audit.h"

namespace zor {

namespace {

std::optional<ShownBlanks>& Shown() {
  static std::optional<ShownBlanks> shown;
  return shown;
}

}  // namespace

void ShowingBlanks(ShownBlanks blanks, const std::function<void()>& show) {
  // The previous value is kept and put back, so a nested call hides the outer blanks only until
  // its `show` returns.
  std::optional<ShownBlanks> before = std::exchange(Shown(), std::move(blanks));
  show();
  Shown() = std::move(before);
}

void AuditPrinted() {
  if (Shown()) {
    AuditBlanks(core::AuditEvent::kBlankPrinted, Shown()->test, Shown()->ids);
  }
}

}  // namespace zor
