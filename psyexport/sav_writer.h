// SPSS system files through ReadStat, compressed by rows: the columns as variables with their
// Russian labels and value labels, numbers as numeric variables, dates as SPSS dates, the text
// in UTF-8.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "psyexport/table.h"

namespace psyexport {

struct SavFile;
struct SavFileCloser {
  void operator()(SavFile* sav) const;
};
using SavWriter = std::unique_ptr<SavFile, SavFileCloser>;

// Writes the dictionary of the table for `rows` rows to the file; nothing, with `error` told,
// when ReadStat refuses it.
SavWriter BeginSav(std::FILE* file, const Table& table, long rows, std::string& error);
bool WriteSavRow(SavFile& sav, const Row& row, std::string& error);
// Ends the file once every row of the count given has been written.
bool EndSav(SavFile& sav, std::string& error);

}  // namespace psyexport
