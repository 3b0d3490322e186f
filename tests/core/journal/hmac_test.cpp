#include "core/journal/hmac.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(std::size_t count, char byte) {
  return std::string(count, byte);
}

// The test cases of RFC 4231: keys shorter than, as long as and longer than a block, data
// across block ends; the fifth case's digest is the whole one, of which the RFC gives the first
// half.
TEST(HmacSha256, Rfc4231Cases) {
  std::string counting;
  for (char c = 1; c <= 25; ++c) counting.push_back(c);
  struct Case {
    std::string key;
    std::string data;
    const char* digest;
  };
  const Case cases[] = {
      {Bytes(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Bytes(20, '\xaa'), Bytes(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {counting, Bytes(50, '\xcd'),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {Bytes(20, '\x0c'), "Test With Truncation",
       "a3b6167473100ee06e0c796c2955552bfa6f7c0a6a8aef8b93f860aab0cd20c5"},
      {Bytes(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {Bytes(131, '\xaa'),
       "This is a test using a larger than block-size key and a larger than block-size data. The "
       "key needs to be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::HmacSha256Hex(c.key, c.data), c.digest) << c.key.size() << " " << c.data;
  }
}

// A key of exactly a block is used as it is, neither hashed nor padded.
TEST(HmacSha256, KeyOfABlock) {
  EXPECT_EQ(core::HmacSha256Hex(Bytes(64, 'k'), "id"),
            "7d49cc3c9c4d8fbc523346eaa10adae77426fdb88332b9fb5de6687480ba7702");
}

}  // namespace
