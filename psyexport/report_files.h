// The full report of every exported blank, one file each in reports/ of the output folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "psyexport/export_tables.h"

namespace psyexport {

// reports/<test>-<rec>-<name>.txt in the output folder, the name made safe.
std::string ReportPath(const std::string& out, const std::string& test, std::uint32_t rec,
                       const std::string& name);

// The report in CP866 at the level (`expert` or an ordinary one), written into memory through
// the report's own stream; nothing when there is no memory for it.
std::optional<std::string> ReportText(const TestExport& test, const char* record,
                                      ReportBanks& banks, bool expert);

// Writes the report of the record as printing it to a file gives it, in UTF-8; false, with
// the reason put after the text of `error`, when the file cannot be written.
bool WriteReportFile(const TestExport& test, const char* record, ReportBanks& banks, bool expert,
                     const std::string& path, std::string& error);

}  // namespace psyexport
