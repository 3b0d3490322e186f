// Reading the text banks (*.mbt): numbered texts of a few lines, found through an index.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zor {

struct BankFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct TextBank {
  std::unique_ptr<std::FILE, BankFileCloser> file;
  std::vector<std::uint32_t> index;  // absolute offset of each text read so far
};

inline constexpr int kNoLineLimit = 1 << 30;

// Opens the bank for reading; false when the file cannot be opened.
bool OpenTextBank(TextBank& bank, const std::string& path);
void CloseTextBank(TextBank& bank);

// Reads the first `count` index entries. Entries the file is too short for point nowhere, and
// their texts read as empty.
void ReadIndex(TextBank& bank, int count);
// Reads only entry k (an instruction needs no other).
void ReadIndexEntry(TextBank& bank, int k);

// The lines of text k, in CP866. A character arriving while the line already holds maxChars
// ends the text, and that unfinished line is dropped; so does the end of the file. At most
// maxLines lines are read.
std::vector<std::string> ReadText(TextBank& bank, int k, int maxChars, int maxLines = kNoLineLimit);
// The first line of text k, cut at maxChars.
std::string ReadFirstLine(TextBank& bank, int k, int maxChars);

}  // namespace zor
