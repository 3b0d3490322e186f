// The end of the program on a failed output or database file.
#pragma once

#include <string_view>

namespace vt3 {

enum class IoOperation { kOpen, kCreate, kRead, kWrite };

// The I/O error number of a failed operation (errno 0 for a damaged file).
int IoErrorNumber(int err, IoOperation op);
// Shows the error with its number and the file's path (as the file system names it, UTF-8)
// on the bottom row of the screen; returns the number. A detail (CP866: what the printer
// said), when given, stands on the row above it, cut to the screen's width.
int ShowIoError(int err, IoOperation op, std::string_view path, std::string_view detail = {});
// Shows the error and ends with its number as status.
[[noreturn]] void FailIo(int err, IoOperation op, std::string_view path);

}  // namespace vt3
