// The results table Vt3.dbf: a small dBase III writer and the append of one test run.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "vt3/run_state.h"

namespace vt3 {

inline constexpr int kMaxFields = 64;

struct ResultTable {
  std::string fileName;
  std::FILE* file = nullptr;
  int createError = 0;  // errno of a failed CreateTable, reported by the writes that follow
  std::array<std::uint8_t, 32> header{};
  std::array<std::array<std::uint8_t, 32>, kMaxFields> fields{};
  int fieldCount = 0;
  // The data of the record being written, kept between its field writes.
  std::string recordData;
  long recordNumber = 0;
};

// Fills descriptor `number` (1-64) in memory.
void DefineField(ResultTable& table, int number, std::string_view name, char type, int length,
                 int decimals);
// Creates the file from the fields defined so far; 0 or -1.
int CreateTable(ResultTable& table, const std::string& fileName);
// Opens an existing file; returns the number of the record to append, or -1.
long OpenTable(ResultTable& table, const std::string& fileName);
// A C field takes a text, an N field without decimals an integer; an I/O error ends the
// program.
void WriteField(ResultTable& table, long record, int field, std::string_view text);
void WriteField(ResultTable& table, long record, int field, int value);
void CloseTable(ResultTable& table);

// Appends the last test run to dataDir + "Vt3.dbf", creating the file when it is missing.
void AppendResult(const std::string& dataDir, const TestRun& run);

}  // namespace vt3
