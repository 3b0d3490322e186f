// psyexport --check-audit [FOLDER]: whether the audit log of the working folder is whole.
#pragma once

namespace psyexport {

// Whether the arguments ask for the check.
bool AsksAuditCheck(int argc, char** argv);
// Checks the log and tells the result: 0 when whole, 1 with the numbers of the lines where the
// chain breaks (or when it cannot be read), 2 for a wrong command line.
int RunAuditCheck(int argc, char** argv);

}  // namespace psyexport
