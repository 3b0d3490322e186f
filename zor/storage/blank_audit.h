// zor's events on blanks in the audit log of the working folder. No window of zor tells a
// write that failed: it is kept and told on standard error once the program's screen is closed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/journal/audit_log.h"
#include "core/records/test_kind.h"

namespace zor {

// The identity of every record (from 0) of the held table: its BLANK_ID, or where it has none
// its database and record number.
std::vector<std::string> BlankIdentities(DbfTable& table, TestKind test);

// The identity of record `n` alone; empty when the table holds no such record.
std::string BlankIdentity(DbfTable& table, TestKind test, std::uint32_t n);

// The identity of the blank stored as `record` in the open table, at record `hint` or wherever
// the file holds it; empty when it is not found or the file cannot be held.
std::string StoredIdentity(DbfTable& table, TestKind test, std::string_view record,
                           std::uint32_t hint);

// One event for each blank, written as one change.
void AuditBlanks(core::AuditEvent event, TestKind test, std::span<const std::string> ids);

}  // namespace zor
