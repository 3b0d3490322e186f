// The audit events of a sitting: begun when it starts or is taken up again, finished when this
// station's part of it ends (every test given, or stopped to go on later). They name the
// battery and the sitting's and respondent's identifiers, never the respondent.
#pragma once

#include "core/journal/audit_log.h"
#include "core/sittings/sitting_journal.h"

namespace sitting {

// The event in the working folder's audit log; a failure is told once the screen is closed.
void AuditSitting(core::AuditEvent event, const core::SittingStart& start);

}  // namespace sitting
