// The results table Vt3.dbf: a small dBase III writer and the append of one test run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vt3/flow/run_state.h"

namespace vt3 {

inline constexpr int kMaxFields = 64;

struct ResultTable {
  std::string fileName;
  int fd = -1;
  int createError = 0;   // errno of a failed CreateTable, reported by the writes that follow
  bool created = false;  // its header written by this run: a failed write empties it again
  bool busy = false;     // another station kept the file, and the user chose not to wait
  std::array<std::uint8_t, 32> header{};
  std::array<std::array<std::uint8_t, 32>, kMaxFields> fields{};
  int fieldCount = 0;
  // The data of a new record, kept between its field writes until CloseTable appends it.
  std::string recordData;
  long recordNumber = 0;
};

// Fills descriptor `number` (1-64) in memory.
void DefineField(ResultTable& table, int number, std::string_view name, char type, int length,
                 int decimals);
// Writes the header of the fields defined so far into the empty file OpenTable found, or into
// a new one; 0 or -1.
int CreateTable(ResultTable& table, const std::string& fileName);
// Opens the file, making it empty when there is none, and holds it for the append; returns the
// number of the record to append, -1 when the file could not be opened or is empty (to be
// created), or 0 when another station kept it and the user chose not to wait.
long OpenTable(ResultTable& table, const std::string& fileName);
// A C field takes a text, an N field without decimals an integer; an I/O error ends the
// program. A new record is written by CloseTable.
void WriteField(ResultTable& table, long record, int field, std::string_view text);
void WriteField(ResultTable& table, long record, int field, int value);
// Appends the new record after the last whole record the file holds, with the end marker and
// the header; a write that fails (a full disk) cuts the file back to what it was before the
// program ends with the I/O error.
void CloseTable(ResultTable& table);

// Appends the last test run to dataDir + "Vt3.dbf", creating the file when it is missing.
// Several stations may share the file: the append is made under an exclusive lock on it, held
// for the append only. A lock not granted within core::kLockPatienceMs asks on the screen whether
// to wait on; when the answer is no, the result is not stored, false comes back and the run
// goes on.
bool AppendResult(const std::string& dataDir, const TestRun& run);
// Replaces the question (nullptr: the wait goes on in the kernel, asking nothing).
void SetResultsWaitQuestion(bool (*waitOn)());

// The fields of Vt3.dbf in the order of the record.
struct ResultField {
  std::string_view name;
  char type;
  int length;
};
inline constexpr ResultField kResultFields[] = {
    {"NAME", 'C', 16}, {"FAM", 'C', 16},  {"OTS", 'C', 16},  {"WORK", 'C', 16}, {"SEX", 'C', 1},
    {"YEAR", 'N', 6},  {"ENTRO", 'N', 2}, {"NEYRO", 'N', 2}, {"DOSTO", 'N', 2},
};
inline constexpr int kResultFieldCount = 9;
inline constexpr int kResultRecordLength = 78;  // the deletion flag and the nine fields

// Whether a file's first bytes, its 32-byte header and the field descriptors after it, are
// those of the table AppendResult writes.
bool IsResultTableHead(std::string_view head);
// A record of that table (deletion flag first) back as the respondent and the scores
// AppendResult wrote; returns 0, or the number (1-9) of the first field that holds what it
// never writes.
int DecodeResultRecord(std::string_view record, TestRun& run);

// The records of dataDir + "Vt3.dbf" read back for a test run's journal, which must know
// whether its record went in: the whole records the file holds (0 for a missing file or one
// of another layout), and whether a record from number `first` (from 0) on holds the run's
// respondent and scores.
std::uint32_t ResultsHeld(const std::string& dataDir);
bool ResultStored(const std::string& dataDir, std::uint32_t first, const TestRun& run);

}  // namespace vt3
