// The windows that refuse a step out of order or report a missing file.
#pragma once

#include <string_view>

namespace vt3 {

void ShowStepMissing();
void ShowResultsNotSaved();
void ShowFileMissing(std::string_view name);  // name in CP866

}  // namespace vt3
