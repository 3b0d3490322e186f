/*
 * Follows a person from the register to the stored records in three steps: RegisterIdsOf gathers
 * her entries, SittingBlanks turns them into blank identities, and AddLinkedRecords turns those
 * into record digests. The results are added to the caller's containers without duplicates, so one
 * list can collect from several tables. Where a step is handed nothing to look for, it succeeds
 * without opening a file.
 */
#include "core/erasure/erase_links.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/records/companion_read.h"
#include "core/records/companions.h"
#include "core/records/respondents.h"
#include "core/sittings/sitting_table.h"

namespace core {

namespace {

constexpr std::size_t kIdLength = 36;

// For text of spaces alone the search gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string_view Trimmed(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void AddOnce(std::vector<std::string>& list, std::string_view text) {
  if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end()) {
    list.emplace_back(text);
  }
}

// The digests of the held table's records that `blanks` names through the companion rows.
void LinkedIn(zor::DbfTable& table, CompanionReader& reader, const std::set<std::string>& blanks,
              std::vector<std::string>& digests) {
  // Records and companion rows are paired by number: with 300 records held, number 300 - 1 is read
  // in the second block as first 256 plus i 43.
  constexpr std::uint32_t kBlock = 256;
  const std::size_t length = table.header.recordLength;
  std::vector<char> block(kBlock * length);
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  for (std::uint32_t first = 0; first < held; first += kBlock) {
    const std::uint32_t got = zor::DbfReadRecords(table, block.data(), first, kBlock);
    for (std::uint32_t i = 0; i < got; ++i) {
      const std::string_view row = CompanionRowOf(reader, first + i);
      if (row.empty() || !blanks.contains(std::string(CellsOf(row).id))) continue;
      AddOnce(digests, RecordDigest(std::string_view(block.data() + i * length, length)));
    }
    if (got < kBlock) break;
  }
}

}  // namespace

bool RegisterIdsOf(const std::string& registerPath, const ErasedPerson& person,
                   std::vector<std::string>& ids) {
  static constexpr auto kAt = RowOffsets(kRegisterFields);
  // The named entry goes in first, so it is kept even if the register does not show it; an empty
  // one is dropped by AddOnce.
  AddOnce(ids, person.respondentId);
  ErasureCount count;
  return CountErased(
      registerPath, kRegisterLayout, RecordsOf(PersonTable::kRegister, person), count,
      [&ids](std::string_view record) { AddOnce(ids, Trimmed(record.substr(kAt[0], kIdLength))); });
}

bool SittingBlanks(const std::string& sittingsPath, const std::vector<std::string>& respondents,
                   std::set<std::string>& blanks) {
  if (respondents.empty()) return true;
  const SittingRows read = ReadSittingRows(sittingsPath, SittingsOf::kAll, {}, nullptr);
  if (read.result != SittingsRead::kRead) return read.result == SittingsRead::kMissing;
  for (const SittingRow& row : read.rows) {
    if (std::find(respondents.begin(), respondents.end(), row.respondent) != respondents.end()) {
      blanks.insert(row.blank);
    }
  }
  return true;
}

bool AddLinkedRecords(const std::string& path, zor::DbfLayout layout,
                      const std::set<std::string>& blanks, std::vector<std::string>& digests) {
  if (blanks.empty()) return true;
  zor::DbfTable table;
  // Cleared so that an ENOENT left by an earlier call cannot make a failed open pass for a missing
  // table, which counts as success.
  errno = 0;
  if (zor::DbfOpen(path, layout, zor::DbfAccess::kRead, table) != zor::DbfOpenResult::kOk) {
    return errno == ENOENT;
  }
  // The hold covers the reading of both records and companion rows; without it nothing is read and
  // the call fails.
  const bool held = zor::DbfHoldForReading(table) == zor::DbfHold::kHeld;
  CompanionReader reader;
  if (held && OpenCompanionReader(table, reader)) {
    LinkedIn(table, reader, blanks, digests);
    CloseCompanionReader(reader);
  }
  if (held) zor::DbfEndHold(table);
  zor::DbfClose(table);
  // Sorts the whole list, since new digests were appended behind those of earlier calls.
  std::sort(digests.begin(), digests.end());
  return held;
}

std::string SittingLockName(std::string_view respondentId) {
  // The allowed characters include no slash or dot, so the identifier cannot add a folder to the
  // path; FindLocks skips the empty result.
  const bool uuid =
      respondentId.size() == kIdLength &&
      respondentId.find_first_not_of("0123456789abcdefABCDEF-") == std::string_view::npos;
  return uuid ? "sitting-" + std::string(respondentId) + ".lock" : std::string();
}

}  // namespace core
