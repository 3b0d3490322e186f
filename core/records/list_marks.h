// The marks of a list's entries, one per entry.
#pragma once

#include <vector>

namespace zor {

using ListMarks = std::vector<bool>;

}  // namespace zor
