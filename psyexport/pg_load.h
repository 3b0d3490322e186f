// The load of a working folder into a PostgreSQL server (psyexport --to): its tables beside
// those of the other folders, in one transaction, the folder's rows made those of its files.
#pragma once

#include "psyexport/export_run.h"

namespace psyexport {

// Loads options.folder into options.schema on the server options.to names; 0 when loaded, 1
// when nothing was changed there (each cause told on standard error).
int LoadToServer(const ExportOptions& options);

}  // namespace psyexport
