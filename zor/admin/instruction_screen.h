// The instruction of a test, typed out before a simple test run and then shown in the
// viewer unless the respondent presses a key.
#pragma once

#include "core/records/test_kind.h"

namespace zor {

// Whatever happens here, the test run goes on afterwards; the screen is left as it was.
void ShowInstruction(TestKind test);

}  // namespace zor
