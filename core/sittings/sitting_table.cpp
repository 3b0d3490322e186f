/*
 * Turns sittings rows into fixed-width records and back, appends them, and reads them out by
 * respondent or by sitting. EncodeSittingRow and DecodeSittingRow apply nearly the same rules from
 * either side, so a record that breaks them is neither written nor handed out as a row.
 * AppendSittingRow encodes before it touches the table and syncs before it reports success.
 * ReadSittingRows goes through the file in blocks under one hold, skips flagged records, counts
 * those it cannot decode and drops repeated blanks.
 */
#include "core/sittings/sitting_table.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_set>

#include "core/records/companions.h"
#include "core/records/row_cells.h"
#include "core/text/fields.h"

namespace core {

namespace {

// Kept in the order of kSittingFields, with which RowCells pairs it; a column added or moved there
// needs the same change here.
enum class Field { kSitting, kRespondent, kStep, kTest, kIdeal, kBlank, kStored };

constexpr std::size_t kIdWidth = 36;
// A record takes 140 bytes, the deletion flag and 139 of fields, so a block of 1024 comes to
// 143,360 bytes.
constexpr std::uint32_t kRecordsPerRead = 1024;
using Cells = RowCells<kSittingFields, Field>;

std::optional<SittingTest> TestOfKey(std::string_view key) {
  for (const SittingTestName& name : kSittingTestNames) {
    if (name.key == key) {
      return name.test;
    }
  }
  return std::nullopt;
}

// Cells are padded with blanks, so an identity cut short in the file still fills 36 characters;
// the search for a blank is what refuses it.
bool IsId(std::string_view id) {
  return id.size() == kIdWidth && id.find(' ') == std::string_view::npos;
}

}  // namespace

std::string EncodeSittingRow(const SittingRow& row) {
  if (!IsId(row.sitting) || !IsId(row.respondent) || !IsId(row.blank) || row.step < 1 ||
      row.step > 99) {
    return {};
  }
  std::string record(kSittingLayout.recordLength, ' ');
  Cells::Put(record, Field::kSitting, row.sitting);
  Cells::Put(record, Field::kRespondent, row.respondent);
  const std::string step = std::to_string(row.step);
  // Numbers stand at the right of their cell: step 7 is written as " 7" and 12 as "12". The limit
  // of 99 above keeps the subtraction of sizes from going below zero.
  Cells::Put(record, Field::kStep,
             std::string(Cells::Width(Field::kStep) - step.size(), ' ') + step);
  Cells::Put(record, Field::kTest, NameOf(row.test).key);
  Cells::Put(record, Field::kIdeal, row.ideal ? "T" : "F");
  Cells::Put(record, Field::kBlank, row.blank);
  Cells::Put(record, Field::kStored, RowTimeText(row.stored));
  return record;
}

bool DecodeSittingRow(std::string_view record, SittingRow& row) {
  if (record.size() != kSittingLayout.recordLength) {
    return false;
  }
  const std::string_view step = zor::TrimBlanks(Cells::Cell(record, Field::kStep));
  const std::optional<SittingTest> test =
      TestOfKey(zor::TrimBlanks(Cells::Cell(record, Field::kTest)));
  const char ideal = Cells::Cell(record, Field::kIdeal)[0];
  // One or two digits and nothing else, so that std::stoi below can neither throw nor overflow. A
  // step of "0" gets through here and is refused by the later check.
  if (step.empty() || step.size() > 2 ||
      !std::all_of(step.begin(), step.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // The row is filled before the last checks, so after a false return it may hold part of the
  // record and must not be used.
  row.sitting = Cells::Cell(record, Field::kSitting);
  row.respondent = Cells::Cell(record, Field::kRespondent);
  row.blank = Cells::Cell(record, Field::kBlank);
  row.step = std::stoi(std::string(step));
  row.stored = RowTimeOf(Cells::Cell(record, Field::kStored));
  if (!test || (ideal != 'T' && ideal != 'F') || !IsId(row.sitting) || !IsId(row.respondent) ||
      !IsId(row.blank) || row.step < 1 || row.stored == 0) {
    return false;
  }
  row.test = *test;
  row.ideal = ideal == 'T';
  return true;
}

zor::TableAppendOutcome AppendSittingRow(const std::string& path, const SittingRow& row,
                                         SittingWaitOn waitOn) {
  const std::string record = EncodeSittingRow(row);
  // A row that cannot be encoded is reported as a failed write with EINVAL, and the table is
  // neither made nor opened for it.
  if (record.empty()) {
    return {zor::TableAppend::kFailed, {zor::DbfStep::kWrite, EINVAL}};
  }
  return zor::AppendToTable(path, kSittingLayout,
                            zor::DbfHeadBytes(kSittingFields, {}, zor::DbfFieldOffsets::kLeftOut),
                            waitOn, [&](zor::DbfTable& table) {
                              if (zor::DbfAppendRecord(table, record.data()) != 0) {
                                return false;
                              }
                              // The sync comes before the success is reported, since an appended
                              // record may still sit in the system's cache and be lost with the
                              // power. errno is kept at once, before another call can change it.
                              if (::fdatasync(table.fd) != 0) {
                                table.fault = {zor::DbfStep::kWrite, errno};
                                return false;
                              }
                              return true;
                            });
}

SittingRows ReadSittingRows(const std::string& path, SittingsOf of, std::string_view id,
                            SittingWaitOn waitOn) {
  SittingRows out;
  zor::DbfTable table;
  // Set before the hold is asked for, which is where a table busy at another station makes this
  // call wait.
  table.waitOn = waitOn;
  // Opened without a hold: the hold for the reading that follows is the one that waits.
  switch (zor::DbfOpenUnheld(path, kSittingLayout, table)) {
    case zor::DbfOpenResult::kOk:
      break;
    case zor::DbfOpenResult::kOpenFailed:
      // A table that does not exist yet is told apart from one that cannot be opened, so a caller
      // can treat it as having no sittings.
      out.result = errno == ENOENT ? SittingsRead::kMissing : SittingsRead::kFailed;
      out.fault = {zor::DbfStep::kOpen, errno};
      return out;
    case zor::DbfOpenResult::kReadFailed:
      out.result = SittingsRead::kFailed;
      out.fault = {zor::DbfStep::kRead, 0};
      return out;
  }
  switch (zor::DbfHoldForReading(table)) {
    case zor::DbfHold::kHeld:
      break;
    case zor::DbfHold::kBusy:
      out.result = SittingsRead::kBusy;
      zor::DbfClose(table);
      return out;
    case zor::DbfHold::kOpenFailed:
    case zor::DbfHold::kReadFailed:
      out.result = SittingsRead::kFailed;
      out.fault = table.fault;
      zor::DbfClose(table);
      return out;
  }
  const std::size_t length = kSittingLayout.recordLength;
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  std::string block(std::size_t{kRecordsPerRead} * length, ' ');
  std::unordered_set<std::string> blanks;
  for (std::uint32_t first = 0; first < held; first += kRecordsPerRead) {
    // The last block may be shorter: 2500 records are read as 1024, 1024 and 452.
    const std::uint32_t want = std::min(kRecordsPerRead, held - first);
    const std::uint32_t got = zor::DbfReadRecords(table, block.data(), first, want);
    for (std::uint32_t i = 0; i < got; ++i) {
      const std::string_view record(block.data() + std::size_t{i} * length, length);
      if (record[0] != ' ') {
        continue;
      }
      SittingRow row;
      if (!DecodeSittingRow(record, row)) {
        ++out.refused;
        continue;
      }
      const std::string_view key = of == SittingsOf::kRespondent ? row.respondent : row.sitting;
      // The blank is noted only once the row is known to be wanted, so rows of other sittings do
      // not use up its place. Of several wanted rows for one blank, the first in the file stays.
      if ((of == SittingsOf::kAll || key == id) && blanks.insert(row.blank).second) {
        out.rows.push_back(std::move(row));
      }
    }
    // Checked after the records that did arrive are decoded, so a failed read still returns the
    // rows found up to there, and the result must be looked at before they are taken as complete.
    if (got != want) {
      out.result = SittingsRead::kFailed;
      out.fault = {zor::DbfStep::kRead, 0};
      break;
    }
  }
  zor::DbfEndHold(table);
  zor::DbfClose(table);
  return out;
}

}  // namespace core
