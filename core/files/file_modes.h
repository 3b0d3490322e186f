// Who may read a file the programs make. Answers, names and reports are the owner's alone, or
// also the group's of a folder shared through a group (a set-gid folder, whose group every new
// file takes). Settings and banks hold nothing of a respondent and stay as open as before. The
// umask applies on top, as for any file.
#pragma once

#include <sys/types.h>

#include <string>

struct stat;

namespace core {

enum class FileContent { kPersonal, kOpen };

// The mode to create the file at `path` with: 0600, or 0660 in a set-gid folder, for personal
// data; 0666 for the rest.
mode_t NewFileMode(const std::string& path, FileContent content);

// Gives `fd`, made to take the place of the file `old` describes, that file's group and
// permissions. Where the group cannot be kept, the group loses its rights on the new file
// rather than hand them to another group.
void KeepModeOf(int fd, const struct stat& old);

}  // namespace core
