// psyexport --summary: the class summary of the working folder, or of one group of its
// register, as summary/<group>-<YYYY-MM-DD>.xlsx and .pdf in the output folder.
#pragma once

#include "psyexport/export_run.h"

namespace psyexport {

// Returns 0 when both files were written from every database and record, 1 when something
// was left out or could not be written (each told on standard error).
int RunSummary(const ExportOptions& options);

}  // namespace psyexport
