// The windows that refuse a step out of order or report a missing file.
#pragma once

#include <string_view>

namespace vt3 {

void ShowStepMissing();
// `inJournal`: the results were not stored either and wait in their journal.
void ShowResultsNotSaved(bool inJournal);
void ShowFileMissing(std::string_view name);  // name in CP866

}  // namespace vt3
