/*
 * Finds numbered texts through the absolute offsets kept in a bank's index and decodes them byte
 * by byte into CP866. Opening a bank clears its index, so ReadIndex or ReadIndexEntry must run
 * after that and before a text is read. Both text readers start with SeekText, which sets the
 * shared file position and turns down an entry that was not loaded; such a text comes back empty.
 */
#include "core/banks/text_bank.h"

#include "core/banks/bank_format.h"

namespace zor {

namespace {

constexpr std::uint32_t kNowhere = 0xFFFFFFFF;

std::uint32_t ReadEntryAt(std::FILE* f, long offset) {
  unsigned char b[4];
  if (std::fseek(f, offset, SEEK_SET) != 0 || std::fread(b, 1, 4, f) != 4) {
    return kNowhere;
  }
  // The top byte is made unsigned first: as an int, a value of 0x80 or more shifted by 24 would
  // reach the sign bit.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// Positions at text k; false when the bank has no such text.
bool SeekText(TextBank& bank, int k) {
  if (!bank.file || k < 0 || static_cast<std::size_t>(k) >= bank.index.size()) {
    return false;
  }
  std::uint32_t offset = bank.index[static_cast<std::size_t>(k)];
  return offset != kNowhere && std::fseek(bank.file.get(), offset, SEEK_SET) == 0;
}

}  // namespace

bool OpenTextBank(TextBank& bank, const std::string& path) {
  bank.index.clear();
  bank.file.reset(std::fopen(path.c_str(), "rb"));
  return bank.file != nullptr;
}

void CloseTextBank(TextBank& bank) {
  bank.file.reset();
  bank.index.clear();
}

void ReadIndex(TextBank& bank, int count) {
  bank.index.assign(static_cast<std::size_t>(count), kNowhere);
  if (!bank.file) {
    return;
  }
  for (int k = 0; k < count; ++k) {
    bank.index[static_cast<std::size_t>(k)] =
        ReadEntryAt(bank.file.get(), kBankIndexStart + 4L * k);
  }
}

void ReadIndexEntry(TextBank& bank, int k) {
  if (bank.index.size() <= static_cast<std::size_t>(k)) {
    // Entries skipped on the way stay nowhere: on an empty index, k = 257 makes 258 entries, and
    // only the last is read, at byte 2 + 4 * 257 = 1030.
    bank.index.resize(static_cast<std::size_t>(k) + 1, kNowhere);
  }
  if (!bank.file) {
    return;
  }
  bank.index[static_cast<std::size_t>(k)] = ReadEntryAt(bank.file.get(), kBankIndexStart + 4L * k);
}

std::vector<std::string> ReadText(TextBank& bank, int k, int maxChars, int maxLines) {
  std::vector<std::string> lines;
  if (maxLines <= 0 || !SeekText(bank, k)) {
    return lines;
  }
  std::FILE* f = bank.file.get();
  std::string line;
  // c stays an int so that a stored 0xFF is not taken for EOF.
  for (int c = std::getc(f); c != EOF && c != kTextEnd; c = std::getc(f)) {
    // Tested before the length, so a line of exactly maxChars characters is kept.
    if (c == kLineEnd) {
      lines.push_back(std::move(line));
      line.clear();
      if (static_cast<int>(lines.size()) == maxLines) {
        break;
      }
    } else if (static_cast<int>(line.size()) >= maxChars) {
      break;
    } else {
      line += static_cast<char>(LoadBankChar(static_cast<std::uint8_t>(c)));
    }
  }
  return lines;
}

std::string ReadFirstLine(TextBank& bank, int k, int maxChars) {
  std::string line;
  if (!SeekText(bank, k)) {
    return line;
  }
  std::FILE* f = bank.file.get();
  // A stored 41h can only be the end of an empty text: it never stands for a character.
  for (int c = std::getc(f); c != EOF && c != kLineEnd && c != kTextEnd; c = std::getc(f)) {
    // Unlike in ReadText, the characters gathered so far are returned.
    if (static_cast<int>(line.size()) >= maxChars) {
      break;
    }
    line += static_cast<char>(LoadBankChar(static_cast<std::uint8_t>(c)));
  }
  return line;
}

}  // namespace zor
