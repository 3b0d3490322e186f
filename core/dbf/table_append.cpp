#include "core/dbf/table_append.h"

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
  // made a table here, and emptied again by a failure.
  const bool made = table.size == 0;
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
