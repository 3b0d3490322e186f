#include "core/dbf/table_append.h"

#include <unistd.h>

#include <cstddef>

#include "core/dbf/dbf_fields.h"

namespace zor {

namespace {

TableAppendOutcome Failed(DbfTable& table, bool made) {
  const DbfFault fault = table.fault;
  if (made) {
    DbfUnmakeTable(table);
  }
  DbfEndHold(table);
  DbfClose(table);
  return {TableAppend::kFailed, fault};
}

// Whether the file holds the first bytes of `head` and nothing more: a making that a stop cut
// short.
bool IsCutHead(const DbfTable& table, const std::string& head) {
  if (table.size <= 0 || table.size >= static_cast<off_t>(head.size())) {
    return false;
  }
  std::string bytes(static_cast<std::size_t>(table.size), '\0');
  return ::pread(table.fd, bytes.data(), bytes.size(), 0) == table.size && head.starts_with(bytes);
}

}  // namespace

TableAppendOutcome AppendToTable(const std::string& path, DbfLayout layout, const std::string& head,
                                 bool (*waitOn)(const DbfTable& table),
                                 const std::function<bool(DbfTable& table)>& append) {
  DbfTable table;
  table.waitOn = waitOn;
  table.codePage = kDbfCodePage866;
  if (!DbfOpenCreating(path, layout, table)) {
    return {TableAppend::kFailed, table.fault};
  }
  switch (DbfHoldForChange(table)) {
    case DbfHold::kHeld:
      break;
    case DbfHold::kBusy:
      DbfClose(table);
      return {TableAppend::kBusy, {}};
    case DbfHold::kOpenFailed:
    case DbfHold::kReadFailed:
      return Failed(table, false);
  }
  // An empty file is one just made, by this station or another whose lock came later: it is
  // made a table here, and emptied again by a failure. So is one whose making a stop cut short.
  const bool made = table.size == 0 || IsCutHead(table, head);
  if (made && DbfMakeTable(table, head) != 0) {
    return Failed(table, true);
  }
  if (!append(table)) {
    return Failed(table, made);
  }
  DbfEndHold(table);
  if (DbfClose(table) != 0) {
    return {TableAppend::kFailed, table.fault};
  }
  return {TableAppend::kStored, {}};
}

}  // namespace zor
