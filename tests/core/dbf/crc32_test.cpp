#include "core/dbf/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The checksum a bit at a time, as the polynomial defines it.
std::uint32_t BitwiseCrc(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFU;
  for (std::uint8_t b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    }
  }
  return c ^ 0xFFFFFFFFU;
}

// Eight bytes at a step and the rest one by one: every length about the steps, from every
// start in a word, and bytes of every value.
TEST(Crc32, AgreesWithTheBitwiseChecksum) {
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 167 + 13);
  }
  for (std::size_t from = 0; from < 8; ++from) {
    for (std::size_t length = 0; length + from <= bytes.size(); ++length) {
      const std::span<const std::uint8_t> part(bytes.data() + from, length);
      ASSERT_EQ(core::Crc32(part), BitwiseCrc(part)) << from << " " << length;
    }
  }
}

}  // namespace
