// HMAC-SHA-256 (RFC 2104), the keyed hash of the pseudonymised exports' identifiers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

std::array<std::uint8_t, 32> HmacSha256(std::string_view key, std::string_view data);
// The digest as 64 lower-case hexadecimal digits.
std::string HmacSha256Hex(std::string_view key, std::string_view data);

}  // namespace core
