// The sittings table sittings.dbf in the working folder: one row per blank stored in a
// sitting, which ties the blank's companion row (its BLANK_ID) to the respondent of the
// register and to the sitting it was taken in.
//
//   SITTING_ID C 36  the sitting: a random version 4 UUID, one for all its tests
//   RESP_ID    C 36  the respondent's identifier in respondents.dbf
//   STEP       N  2  the test's place in the battery, from 1
//   TEST       C  9  the test's key: yampolsky, leary, luscher, vt3, kmt
//   IDEAL      L  1  T for the Leary rating of the ideal self, F otherwise
//   BLANK_ID   C 36  the stored blank's identity, as in its database's companion table
//   STORED     C 19  when the blank was stored, local time "YYYY-MM-DD HH:MM:SS"
//
// Rows are only ever appended, under an exclusive lock held for the append (the locks of the
// databases, dbf_table.h), and read under a shared one; a row a sitting wrote twice after a
// stop counts once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "core/dbf/dbf_table.h"
#include "core/dbf/table_append.h"
#include "core/sittings/batteries.h"

namespace core {

inline constexpr const char* kSittingsFileName = "sittings.dbf";

inline constexpr zor::DbfField kSittingFields[] = {
    {"SITTING_ID", 'C', 36}, {"RESP_ID", 'C', 36},  {"STEP", 'N', 2},    {"TEST", 'C', 9},
    {"IDEAL", 'L', 1},       {"BLANK_ID", 'C', 36}, {"STORED", 'C', 19},
};
inline constexpr zor::DbfLayout kSittingLayout{zor::DbfHeaderLength(kSittingFields),
                                               zor::DbfRecordLength(kSittingFields),
                                               zor::DbfHeads::kWellFormed};

struct SittingRow {
  std::string sitting;
  std::string respondent;
  int step = 1;
  SittingTest test = SittingTest::kYampolsky;
  bool ideal = false;
  std::string blank;
  std::int64_t stored = 0;  // calendar seconds
  bool operator==(const SittingRow&) const = default;
};

// The record of a row, deletion flag first; a row that cannot be one (an identity of another
// length, a step outside 1-99) gives an empty string.
std::string EncodeSittingRow(const SittingRow& row);
// A record back as its row; false for one the encoder would not have written.
bool DecodeSittingRow(std::string_view record, SittingRow& row);

using SittingWaitOn = bool (*)(const zor::DbfTable& table);

// Appends the row to the table `path`, made where there is none; `waitOn` is asked when
// another station holds it for long. The record is on the disk when this returns kStored.
zor::TableAppendOutcome AppendSittingRow(const std::string& path, const SittingRow& row,
                                         SittingWaitOn waitOn);

enum class SittingsRead { kRead, kMissing, kBusy, kFailed };
struct SittingRows {
  SittingsRead result = SittingsRead::kRead;
  std::vector<SittingRow> rows;  // in file order, each blank once
  std::uint32_t refused = 0;     // live records that hold no row
  zor::DbfFault fault;
};

// Whose rows are wanted: those of a respondent, those of a sitting, or all (the id unused).
enum class SittingsOf { kRespondent, kSitting, kAll };
SittingRows ReadSittingRows(const std::string& path, SittingsOf of, std::string_view id,
                            SittingWaitOn waitOn);

}  // namespace core
