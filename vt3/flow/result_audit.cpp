/*
 * Writes one event on the results table to the audit log, as a one-entry batch.
 */
#include "vt3/flow/result_audit.h"

#include "core/records/vt3_results.h"

namespace vt3 {

void AuditResult(const std::string& dataDir, core::AuditEvent event, std::string_view id) {
  const core::AuditEntry entry{event, "vt3", kResultsFileName, id};
  core::AuditFromScreen(dataDir, {&entry, 1});
}

}  // namespace vt3
