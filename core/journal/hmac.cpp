/*
 * Computes HMAC-SHA-256 from two runs of Sha256: the inner over one padded key and the data, the
 * outer over the other and the inner digest.
 */
#include "core/journal/hmac.h"

#include "core/journal/sha256.h"

namespace core {

namespace {

constexpr std::size_t kBlock = 64;

}  // namespace

std::array<std::uint8_t, 32> HmacSha256(std::string_view key, std::string_view data) {
  // A key longer than a block is hashed first; a shorter one is padded with zeros.
  std::string padded(kBlock, '\0');
  // A key of exactly 64 bytes is used as it is.
  if (key.size() > kBlock) {
    const std::array<std::uint8_t, 32> digest = Sha256(key);
    // Replaces as many bytes as it puts in, so padded stays 64 long, 32 of digest and 32 zeros, as
    // the loop below needs.
    padded.replace(0, digest.size(), reinterpret_cast<const char*>(digest.data()), digest.size());
  } else {
    padded.replace(0, key.size(), key);
  }
  std::string inner(kBlock, '\0');
  std::string outer(kBlock, '\0');
  for (std::size_t i = 0; i < kBlock; ++i) {
    inner[i] = static_cast<char>(padded[i] ^ 0x36);
    outer[i] = static_cast<char>(padded[i] ^ 0x5c);
  }
  inner.append(data);
  const std::array<std::uint8_t, 32> first = Sha256(inner);
  outer.append(reinterpret_cast<const char*>(first.data()), first.size());
  return Sha256(outer);
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  return DigestHex(HmacSha256(key, data));
}

}  // namespace core
