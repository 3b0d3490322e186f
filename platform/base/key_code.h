// A key as the PC keyboard service gives it: scan code in the high byte, character in the low
// byte. Journals keep the answer keys of a run as such codes.
#pragma once

#include <cstdint>

namespace pc {

using KeyCode = std::uint16_t;

}  // namespace pc
