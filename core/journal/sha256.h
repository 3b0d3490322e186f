// SHA-256 of a text, for the audit log's chain of lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

std::array<std::uint8_t, 32> Sha256(std::string_view data);
// A digest as 64 lower-case hexadecimal digits.
std::string DigestHex(const std::array<std::uint8_t, 32>& digest);
std::string Sha256Hex(std::string_view data);

}  // namespace core
