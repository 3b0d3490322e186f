/*
 * Writes one audit entry per call, with the battery's name turned into UTF-8 and the identifiers
 * joined as sitting/respondent.
 */
#include "psysession/sitting/sitting_audit.h"

#include <string>

#include "platform/base/cp866.h"

namespace sitting {

void AuditSitting(core::AuditEvent event, const core::SittingStart& start) {
  const std::string battery = pc::ToUtf8(start.battery);
  const std::string ids = start.id + "/" + start.who.id;
  const core::AuditEntry entry{event, "psysession", battery, ids};
  core::AuditFromScreen("", {&entry, 1});
}

}  // namespace sitting
