// A file written whole or not at all: the new text goes to a file beside it, which takes the
// name only once it is complete and on the disk; until then, and after any failure, the old
// file stays as it was. A name that is not an ordinary file (a device, a link), or a folder
// that takes no new files, is written in place as before.
#pragma once

#include <cstdio>
#include <string>

namespace core {

struct FileReplacement {
  std::FILE* file = nullptr;
  std::string name;
  std::string temp;  // empty when written in place
};

// Opens the new file for writing; false, with errno set, when it cannot be made.
bool BeginReplacement(const std::string& name, FileReplacement& out);
// Puts the new file on the disk and gives it the name; false, with errno set, when any of it
// failed or a write before failed: the new file is then removed and the old one stays.
bool FinishReplacement(FileReplacement& out);
// Removes the new file; the old one stays.
void AbandonReplacement(FileReplacement& out);

}  // namespace core
