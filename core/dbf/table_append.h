// An append to a results table that its first append makes: Vt3.dbf, kmttest.dbf.
#pragma once

#include <functional>
#include <string>

#include "core/dbf/dbf_table.h"

namespace zor {

enum class TableAppend {
  kStored,
  kBusy,    // another station kept the file, and the user chose not to wait: nothing stored
  kFailed,  // the fault says why; the file is as it was
};
struct TableAppendOutcome {
  TableAppend result = TableAppend::kStored;
  DbfFault fault;
};

// Runs `append` on the table `path` under an exclusive lock held for it only, creating the
// file when it is missing and making a table of `head` of an empty one; `waitOn` is asked
// when another station holds it for long. `append` returns false, with the table's fault set,
// when it stored nothing; a file this call made a table is then emptied again, to be made anew
// by the next.
TableAppendOutcome AppendToTable(const std::string& path, DbfLayout layout, const std::string& head,
                                 bool (*waitOn)(const DbfTable& table),
                                 const std::function<bool(DbfTable& table)>& append);

}  // namespace zor
