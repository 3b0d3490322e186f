// vt3's events on its results in the audit log of the results' folder; a write that fails is
// told once the screen is closed.
#pragma once

#include <string>
#include <string_view>

#include "core/journal/audit_log.h"

namespace vt3 {

void AuditResult(const std::string& dataDir, core::AuditEvent event, std::string_view id);

}  // namespace vt3
