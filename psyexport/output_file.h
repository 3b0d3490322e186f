// An output file written under a temporary name beside its own and renamed when complete, so
// that a table or report is never seen half-written and an old one is replaced only by a
// whole new one.
#pragma once

#include <cstdio>
#include <string>

namespace psyexport {

struct OutputFile {
  std::string path;
  std::string temporary;
  std::FILE* file = nullptr;

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // One that was not committed is removed.
  ~OutputFile();
};

// Creates the temporary file beside `path`; false, with errno set, when it cannot be made.
bool CreateOutput(OutputFile& out, const std::string& path);
// Writes it out and gives it its name; false, and removed, when that fails.
bool CommitOutput(OutputFile& out);

}  // namespace psyexport
