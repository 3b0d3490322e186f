// A file written whole or not at all: the new text goes to a file beside it, which takes the
// name only once it is complete and on the disk; until then, and after any failure, the old
// file stays as it was. A link is never written through: the new file takes the link's name,
// and where the folder takes no new files the link stays and the file is refused. Only a
// character device (a printer) or a pipe is written in place, and an ordinary file in a
// folder that takes no new files.
#pragma once

#include <cstdio>
#include <string>

#include "core/files/file_modes.h"

namespace core {

struct FileReplacement {
  std::FILE* file = nullptr;
  std::string name;
  std::string temp;  // empty when written in place
};

// Opens the new file for writing; false, with errno set, when it cannot be made. A file that
// replaces an old one keeps the old one's group and permissions; one that takes a new name is
// made as `content` asks.
bool BeginReplacement(const std::string& name, FileContent content, FileReplacement& out);
// Puts the new file on the disk and gives it the name; false, with errno set, when any of it
// failed or a write before failed: the new file is then removed and the old one stays.
bool FinishReplacement(FileReplacement& out);
// Removes the new file; the old one stays.
void AbandonReplacement(FileReplacement& out);

}  // namespace core
