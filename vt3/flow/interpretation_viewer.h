// The pager of the interpretation text vt3.int.
#pragma once

namespace vt3 {

// Pages through vt3.int of the current directory; reports the file when it is missing.
void ShowInterpretation();

}  // namespace vt3
