// What the harnesses share: a scratch folder of their own as the current directory, whole
// files written and read there, and the stop of a run whose input broke a property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The harness's own folder as the current directory while an input runs, so that the fuzzer
// keeps the directory it was started in. The folder is made once per process (in memory where
// the system offers /dev/shm) and removed when the process ends.
struct InScratchFolder {
  InScratchFolder();
  ~InScratchFolder();
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;
  int previous;  // the directory to go back to, open
};

void WriteFile(const char* name, std::string_view bytes);
// The bytes of the file; empty when there is none.
std::string ReadFile(const char* name);

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run as a crash does, so that the input is kept as a finding.
[[noreturn]] void Fail(const char* what);
inline void Check(bool holds, const char* what) {
  if (!holds) {
    Fail(what);
  }
}

}  // namespace fuzz
