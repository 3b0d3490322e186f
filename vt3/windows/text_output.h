// Where the map and the report are written: the screen (with colours) or a text file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vt3 {

struct TextOutput {
  std::FILE* file = nullptr;  // none: the screen
  std::string name;           // for the message of a failed write
  // Where a failed write leaves its errno, the writes after it skipped; none: a failed
  // write ends the program with the I/O error.
  int* failure = nullptr;
};

void Put(TextOutput& out, std::string_view text);
void LineEnd(TextOutput& out);
// Sets the text colour on the screen; a file has none.
void Colour(TextOutput& out, int colour);

}  // namespace vt3
