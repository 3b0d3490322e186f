// What a Stata file (format 118, UTF-8) can hold of a table: variable names of at most 32
// letters, digits and underscores, labels of at most 80 characters, texts of at most 2045
// bytes, and value labels of numbers only. The columns are cut to fit, and the codebook tells
// where.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "psyexport/table.h"

namespace psyexport {

inline constexpr std::size_t kStataNameChars = 32;
inline constexpr std::size_t kStataLabelChars = 80;
inline constexpr int kStataTextBytes = 2045;

// A column as the Stata file has it.
struct StataColumn {
  std::string name;   // unique in the table
  std::string label;  // cut to kStataLabelChars
  int width = 0;      // of a text, at most kStataTextBytes
  bool valueLabels = false;
};

std::vector<StataColumn> StataColumnsOf(const Table& table);

// The text cut at a character's start to at most `chars` characters and `bytes` bytes (UTF-8).
std::string_view CutUtf8(std::string_view text, std::size_t chars, std::size_t bytes);

// Adds to the codes of each column the Stata file changes what it was cut to, for the
// codebook.
void NoteStataLimits(Table& table);

}  // namespace psyexport
