/*
 * Sends text either to the console or to a file, and after a recorded write failure drops further
 * file output until the caller clears the code.
 */
#include "vt3/windows/text_output.h"

#include <cerrno>

#include "platform/machine/console.h"
#include "vt3/windows/io_error.h"

namespace vt3 {

void Put(TextOutput& out, std::string_view text) {
  if (out.file == nullptr) {
    pc::con::Write(text);
  } else if (out.failure != nullptr && *out.failure != 0) {
    return;
  } else if (std::fwrite(text.data(), 1, text.size(), out.file) != text.size()) {
    // This call must not return, because the assignment after it needs a non-null failure.
    if (out.failure == nullptr) FailIo(errno, IoOperation::kWrite, out.name);
    *out.failure = errno != 0 ? errno : EIO;
  }
}

void LineEnd(TextOutput& out) {
  Put(out, "\r\n");
}

void Colour(TextOutput& out, int colour) {
  if (out.file == nullptr) pc::con::SetTextColour(colour);
}

}  // namespace vt3
