// The printed report of the last test run, its archive vt3.dat and the date line.
#pragma once

#include <string>

#include "vt3/flow/run_state.h"
#include "vt3/windows/text_output.h"

namespace vt3 {

// The report to the file or printer the operator names, then to dataDir + "vt3.dat". A
// report that cannot be written there is shown as its I/O error and the name asked again;
// false when the operator gave that up with Esc.
bool PrintResults(const std::string& dataDir, const TestRun& run);
// The name typed by the operator (CP866); empty for the printer.
std::string AskOutputFile();
void WriteReport(TextOutput& out, const TestRun& run);
// "13 декабря   2026 г.    Воскресенье 12: 0: 0" for now.
std::string FormatDateTime();

}  // namespace vt3
