// The dBase field descriptors of the three blank databases. The program itself addresses the
// fields by position; the descriptors let other database programs open the files, so they
// cover exactly the record positions of blank_records.h, in order.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zor {

struct DbfField {
  const char* name;  // at most 10 characters
  char type;         // 'C' character, 'D' date YYYYMMDD
  std::uint8_t length;
};

inline constexpr DbfField kYampolskyFields[] = {
    {"FIO", 'C', 40}, {"BIRTHDATE", 'D', 8},    {"FILLDATE", 'D', 8},
    {"SEX", 'C', 1},  {"ANS001_128", 'C', 128}, {"ANS129_257", 'C', 129},
};

inline constexpr DbfField kLearyFields[] = {
    {"KIND", 'C', 1},     {"RATER", 'C', 40}, {"RATED", 'C', 40},    {"BIRTHDATE", 'D', 8},
    {"FILLDATE", 'D', 8}, {"SEX", 'C', 1},    {"ANSWERS", 'C', 128},
};

inline constexpr DbfField kLuscherFields[] = {
    {"FIO", 'C', 40}, {"BIRTHDATE", 'D', 8}, {"FILLDATE", 'D', 8},
    {"SEX", 'C', 1},  {"CARDORDER", 'C', 8},
};

// Language driver byte of the header: the records' text is in code page 866.
inline constexpr std::uint8_t kDbfCodePage866 = 0x26;

// A database with the fields and no records, dated as given: the header, one descriptor per
// field, the terminator 0x0D and the end marker.
std::string MakeEmptyDbf(std::span<const DbfField> fields, int year, int month, int day);

}  // namespace zor
