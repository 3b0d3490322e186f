// The pseudonymised export (--pseudonymise KEYFILE): every table without the names, the birth
// dates with their year alone and the record numbers, its identifiers replaced by keyed hashes,
// so that exports made with the same key join on them and nobody without the key can tie a row
// to a blank of the folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "psyexport/export_tables.h"
#include "psyexport/table.h"

namespace psyexport {

// The fewest bytes of a key: those of the hash itself.
inline constexpr std::size_t kLeastKey = 32;
// A pseudonym's hexadecimal digits, as wide as the identifier it stands for.
inline constexpr std::size_t kPseudonymDigits = 36;

// The key, the bytes of the file; false, with why (Russian, UTF-8), for a file that is not a
// regular one, that its group or others may read or write, or shorter than kLeastKey.
bool ReadKeyFile(const std::string& path, std::string& key, std::string& why);

// What becomes of a cell of a row.
enum class Masking { kKept, kEmptied, kYearOnly, kHashed };

struct Pseudonyms {
  std::string_view key;
  std::vector<Masking> cells;  // one for each cell of a row, the answers aside
};

// Changes the columns of the table to those of its pseudonymised export, and tells how its
// rows are masked.
Pseudonyms PseudonymsOf(std::string_view key, Table& table);

// The pseudonym of an identifier into `out`: empty for one of blanks alone.
void PutPseudonym(std::string& out, std::string_view key, std::string_view id);

// Masks a filled row; the pseudonyms are kept in the texts from kPseudonymText on.
void MaskRow(const Pseudonyms& pseudonyms, Row& row, RowTexts& texts);

// Replaces the identifier, kPseudonymDigits bytes at `idAt` of each row of an items table, by
// its pseudonym.
void MaskItemRows(std::string_view key, std::string& rows, std::size_t rowLength, std::size_t idAt);

}  // namespace psyexport
