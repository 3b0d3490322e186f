// The CRC-32 of IEEE 802.3 (zlib's), as the journals frame their records and the companion
// tables key a record by its bytes.
#pragma once

#include <cstdint>
#include <span>

namespace core {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace core
