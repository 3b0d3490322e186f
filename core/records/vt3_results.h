// vt3's results table Vt3.dbf: its fields, the record of a test run, the append of a run and
// the reading back of what was stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dbf/dbf_fields.h"
#include "core/dbf/dbf_table.h"
#include "core/dbf/table_append.h"
#include "core/records/companions.h"
#include "core/records/vt3_run.h"

namespace vt3 {

inline constexpr const char* kResultsFileName = "Vt3.dbf";

// The fields of Vt3.dbf in the order of the record.
inline constexpr std::array<zor::DbfField, 9> kResultFields = {{
    {"NAME", 'C', 16},
    {"FAM", 'C', 16},
    {"OTS", 'C', 16},
    {"WORK", 'C', 16},
    {"SEX", 'C', 1},
    {"YEAR", 'N', 6},
    {"ENTRO", 'N', 2},
    {"NEYRO", 'N', 2},
    {"DOSTO", 'N', 2},
}};
inline constexpr int kResultFieldCount = 9;
inline constexpr int kResultRecordLength = 78;  // the deletion flag and the nine fields
inline constexpr zor::DbfLayout kResultLayout{zor::DbfHeaderLength(kResultFields),
                                              zor::DbfRecordLength(kResultFields)};
static_assert(kResultFields.size() == kResultFieldCount &&
              kResultLayout.recordLength == kResultRecordLength);

// The record AppendRunRecord writes for a run, deletion flag first.
std::string EncodeResultRecord(const TestRun& run);
// Whether a file's first bytes, its 32-byte header and the field descriptors after it, are
// those of the table AppendRunRecord writes.
bool IsResultTableHead(std::string_view head);
// A record of that table (deletion flag first) back as the respondent and the scores
// AppendRunRecord wrote; returns 0, or the number (1-9) of the first field that holds what it
// never writes.
int DecodeResultRecord(std::string_view record, TestRun& run);

using ResultAppend = zor::TableAppend;
using ResultAppendOutcome = zor::TableAppendOutcome;

// Appends a test run to the table `path`, creating the file when it is missing, and making a
// table of an empty one. Several stations may share the file: the append is made under an
// exclusive lock on it, held for the append only; `waitOn` is asked when another station
// holds it for long. A file of another layout is a read fault with errno 0; a failure of a
// file this call made a table leaves it empty, to be made anew by the next. Once the record
// is on the disk, under the same lock, the result's companion rows go beside the table
// (companions.h), unless `blank` has no identity; rows that cannot be written leave the result
// without one, stored all the same.
ResultAppendOutcome AppendRunRecord(const std::string& path, const TestRun& run,
                                    bool (*waitOn)(const zor::DbfTable& table),
                                    const core::BlankCompanion& blank = {});
// The same for a store that a journal had begun with `first` records in the table: the record
// is appended unless one from number `first` (from 0) on holds the run's result, one of the
// blank's identity or else one without an identity; a record found is counted when a stop
// left it uncounted, and its companion rows are written unless they are there.
ResultAppendOutcome FinishRunRecord(const std::string& path, std::uint32_t first,
                                    const TestRun& run, bool (*waitOn)(const zor::DbfTable& table),
                                    const core::BlankCompanion& blank);

// The records of dataDir + "Vt3.dbf" read back for a test run's journal, which must know
// whether its record went in: the whole records the file holds (0 for a missing file or one
// of another layout), and whether a record from number `first` (from 0) on holds the run's
// respondent and scores.
std::uint32_t ResultsHeld(const std::string& dataDir);
bool ResultStored(const std::string& dataDir, std::uint32_t first, const TestRun& run);

// Whether an open table's head is that of Vt3.dbf.
bool IsResultTable(const zor::DbfTable& table);

}  // namespace vt3
