// Any bytes a terminal may send, fed to the key decoder three ways: in one read, in many reads
// at the same moment, and in reads with pauses long enough for a lone Esc to stand alone.
// Reads at one moment decode as the one read does; whatever is held back settles once its
// quiet time has passed; every pointer state lies on the screen.
#include "platform/terminal/terminal_keys.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/harness_support.h"
#include "platform/machine/platform.h"

namespace {

using fuzz::Check;
using pc::term::Input;

constexpr std::uint64_t kPauseMs = pc::term::kEscDelayMs + 20;

// Where the reads end and where pauses fall, taken from the bytes so that the fuzzer steers
// them too.
bool ReadEndsAfter(std::string_view bytes, std::size_t i) {
  return (static_cast<std::uint8_t>(bytes[i]) + i) % 3 == 0;
}
bool PauseAfter(std::string_view bytes, std::size_t i) {
  return (static_cast<std::uint8_t>(bytes[i]) + i) % 7 == 0;
}

// A sequence this long is taken for garbage when it arrives in pieces, but may end as a key
// when it arrives whole: the reads need not agree on such input.
bool HasOverlongSequence(std::string_view bytes) {
  std::size_t run = 0;
  for (char c : bytes) {
    run = c >= 0x20 && c <= 0x3F ? run + 1 : 0;
    if (run >= 24) {
      return true;
    }
  }
  return false;
}

enum class Reads { kOne, kMany, kPaused };

std::vector<Input> Decode(std::string_view bytes, Reads reads) {
  pc::term::KeyDecoder decoder;
  std::vector<Input> out;
  std::uint64_t now = 1000;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool last = i + 1 == bytes.size();
    if (!last && (reads == Reads::kOne || !ReadEndsAfter(bytes, i))) {
      continue;
    }
    decoder.Feed(bytes.substr(start, i + 1 - start), now, out);
    start = i + 1;
    if (reads == Reads::kPaused && PauseAfter(bytes, i)) {
      now += kPauseMs;
      decoder.Expire(now, out);
      Check(decoder.Deadline() == pc::kNoDeadline, "bytes held back past their quiet time");
    }
  }
  if (decoder.Deadline() != pc::kNoDeadline) {
    Check(decoder.Deadline() > now, "a deadline already passed");
    decoder.Expire(decoder.Deadline(), out);
  }
  Check(decoder.Deadline() == pc::kNoDeadline, "bytes held back after their deadline");
  for (const Input& in : out) {
    if (in.isKey) {
      Check(in.key != 0, "a key without a code");
    } else {
      Check(in.pointer.x >= 0 && in.pointer.x < pc::kCols * 8 && in.pointer.y >= 0 &&
                in.pointer.y < pc::kRows * 8,
            "a pointer off the screen");
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  const std::vector<Input> whole = Decode(bytes, Reads::kOne);
  const std::vector<Input> pieces = Decode(bytes, Reads::kMany);
  if (!HasOverlongSequence(bytes)) {
    Check(pieces == whole, "the same bytes in several reads decode otherwise");
  }
  Decode(bytes, Reads::kPaused);
  return 0;
}
