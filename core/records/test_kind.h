// The three tests of zor.
#pragma once

namespace zor {

enum class TestKind { kYampolsky, kLeary, kLuscher };

}  // namespace zor
