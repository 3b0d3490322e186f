/*
 * Names blanks for the audit log and writes events on them. A name is the companion's id, or one
 * made from the database's file name and the record number. StoredIdentity holds the table itself,
 * while BlankIdentities expects it held.
 */
#include "zor/storage/blank_audit.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "core/records/companions.h"
#include "core/store/blank_store.h"
#include "zor/storage/blank_database.h"

namespace zor {

namespace {

// The path call also removes blanks from the folder in the settings.
std::string DatabaseName(TestKind test) {
  return std::filesystem::path(BlankDatabasePath(test)).filename().string();
}

}  // namespace

std::vector<std::string> BlankIdentities(DbfTable& table, TestKind test) {
  const std::vector<std::optional<core::BlankCompanion>> companions = core::ReadCompanions(table);
  const std::string database = DatabaseName(test);
  std::vector<std::string> ids;
  ids.reserve(companions.size());
  for (std::uint32_t n = 0; n < companions.size(); ++n) {
    // Records count from 0 here but from 1 in the name: n = 0 gives number 1.
    ids.push_back(companions[n] ? companions[n]->id : core::AuditRecordName(database, n + 1));
  }
  return ids;
}

std::string BlankIdentity(DbfTable& table, TestKind test, std::uint32_t n) {
  std::vector<std::string> ids = BlankIdentities(table, test);
  return n < ids.size() ? std::move(ids[n]) : std::string();
}

std::string StoredIdentity(DbfTable& table, TestKind test, std::string_view record,
                           std::uint32_t hint) {
  if (DbfHoldForReading(table) != DbfHold::kHeld) {
    return {};
  }
  // The hold covers both the search and the reading, so the position found still fits when the
  // identity is read.
  const std::optional<std::uint32_t> at = FindRecord(table, record, hint);
  std::string id = at ? BlankIdentity(table, test, *at) : std::string();
  DbfEndHold(table);
  return id;
}

void AuditBlanks(core::AuditEvent event, TestKind test, std::span<const std::string> ids) {
  const std::string database = DatabaseName(test);
  std::vector<core::AuditEntry> entries;
  entries.reserve(ids.size());
  for (const std::string& id : ids) {
    entries.push_back({event, "zor", database, id});
  }
  if (!entries.empty()) {
    core::AuditFromScreen("", entries);
  }
}

}  // namespace zor
