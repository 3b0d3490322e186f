// The byte layout shared by every text bank (*.mbt): what zor reads and tools/bankc writes.
#pragma once

#include <cstdint>

namespace zor {

// Bytes 0-1: the number of index entries, little-endian (zor itself knows its counts and
// skips them; the reverse tool needs them). From byte 2: one 32-bit little-endian absolute
// offset per text. Each text is its lines, each ended by kLineEnd, then kTextEnd.
inline constexpr long kBankIndexStart = 2;
inline constexpr std::uint8_t kLineEnd = 0xFB;
inline constexpr std::uint8_t kTextEnd = 0x41;

// A stored byte is the CP866 character plus this offset, modulo 256. With 0x41 only NUL
// (stored as kTextEnd) and 0xBA "║" (stored as kLineEnd) cannot be kept in a text.
inline constexpr std::uint8_t kBankByteOffset = 0x41;

constexpr std::uint8_t StoreBankChar(std::uint8_t cp866) {
  return static_cast<std::uint8_t>(cp866 + kBankByteOffset);
}
constexpr std::uint8_t LoadBankChar(std::uint8_t stored) {
  return static_cast<std::uint8_t>(stored - kBankByteOffset);
}
constexpr bool StorableInBank(std::uint8_t cp866) {
  std::uint8_t stored = StoreBankChar(cp866);
  return stored != kLineEnd && stored != kTextEnd;
}

// The instructions stand behind the questions of their banks and the Lüscher comments.
inline constexpr int kYampolskyInstruction = 257;  // texts 0-256: the questions
inline constexpr int kLearyInstruction = 128;      // texts 0-127: the statements
inline constexpr int kLuscherInstruction = 280;    // texts 0-279: the interpretations

inline constexpr int kQuestionLines = 3;
inline constexpr int kQuestionChars = 79;
inline constexpr int kInstructionLines = 50;
inline constexpr int kInstructionChars = 64;
inline constexpr int kCommentChars = 78;

}  // namespace zor
