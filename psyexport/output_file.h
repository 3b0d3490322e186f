// An output file written under a temporary name beside its own and renamed when complete, so
// that a table or report is never seen half-written and an old one is replaced only by a
// whole new one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace psyexport {

struct OutputFile {
  std::string path;
  std::string temporary;
  std::FILE* file = nullptr;
  std::uint64_t written = 0;   // bytes, by WriteOutput
  std::uint64_t onTheWay = 0;  // of them, those the disk was told to take

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // One that was not committed is removed.
  ~OutputFile();
};

// Creates the temporary file beside `path`; false, with errno set, when it cannot be made.
bool CreateOutput(OutputFile& out, const std::string& path);
// Writes the bytes; false, with errno set, when they cannot be written. Every few megabytes
// the system is told to start putting them on the disk while the rest is made, so that
// committing a large file has little left to wait for.
bool WriteOutput(OutputFile& out, std::string_view bytes);
// Writes it out and gives it its name; false, and removed, when that fails.
bool CommitOutput(OutputFile& out);

}  // namespace psyexport
