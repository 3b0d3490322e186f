// SPSS system files through ReadStat, compressed by rows: the columns as variables with their
// Russian labels and value labels, numbers as numeric variables, dates as SPSS dates, the text
// in UTF-8. The same writer makes Stata files (format 118, UTF-8) of the table, cut to what
// Stata holds (stata_limits.h), dates as Stata dates.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "psyexport/output_file.h"
#include "psyexport/table.h"

namespace psyexport {

enum class StatFormat { kSav, kDta };

// ".sav" or ".dta".
std::string_view ExtensionOf(StatFormat format);

struct SavFile;
struct SavFileCloser {
  void operator()(SavFile* sav) const;
};
using SavWriter = std::unique_ptr<SavFile, SavFileCloser>;

// Writes the dictionary of the table for `rows` rows to the file; nothing, with `error` told,
// when ReadStat refuses it.
SavWriter BeginSav(std::FILE* file, const Table& table, long rows, std::string& error,
                   StatFormat format = StatFormat::kSav);
bool WriteSavRow(SavFile& sav, const Row& row, std::string& error);
// Ends the file once every row of the count given has been written.
bool EndSav(SavFile& sav, std::string& error);

// One statistics file of a table being written, and what went wrong with it.
struct StatOutput {
  StatFormat format = StatFormat::kSav;
  OutputFile file;
  SavWriter writer;
  std::string error;
};

}  // namespace psyexport
