// A blank database as a user may hand it over, damaged in any way, opened as the database of
// each test. Its list is opened and rows read; every listed record is read into a blank,
// stored and read again; opened for a change, a blank is added where the file can take one,
// another stored as a correction (its old record flagged, the file packed), a listed blank
// flagged and the file packed, and the list opened again.
#include "core/records/blank_database.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dbf/dbf_table.h"
#include "core/records/blank_list.h"
#include "core/records/blank_records.h"
#include "core/store/blank_store.h"
#include "fuzz/harness_support.h"
#include "platform/headless/headless.h"
#include "zor/operations/blank_operations.h"

namespace {

using fuzz::Check;

constexpr const char* kFile = "blanks.dbf";
// Enough rows to reach past every block the small files of the fuzzer make.
constexpr std::uint32_t kMostRowsRead = 64;

// A record read into a blank and stored comes out as the program stores it; that record read
// and stored again stays as it is, so a blank corrected without edits never drifts.
template <class Blank>
void CheckRoundTrip(const char* record, std::size_t size) {
  Blank blank;
  RecordToBlank(record, blank);
  std::string stored(size, '\0');
  BlankToRecord(blank, stored.data());
  Blank again;
  RecordToBlank(stored.data(), again);
  std::string restored(size, '\0');
  BlankToRecord(again, restored.data());
  Check(restored == stored, "a stored blank read and stored again changed");
}

struct TestLayout {
  zor::TestKind test;
  std::size_t lineWidth;
  zor::ListLineBuilder line;
  void (*roundTrip)(const char* record, std::size_t size);
};

constexpr TestLayout kLayouts[] = {
    {zor::TestKind::kYampolsky, zor::kBlankLineWidth, zor::BuildBlankLine,
     CheckRoundTrip<zor::YampolskyBlank>},
    {zor::TestKind::kLeary, zor::kLearyLineWidth, zor::BuildLearyBlankLine,
     CheckRoundTrip<zor::LearyBlank>},
    {zor::TestKind::kLuscher, zor::kBlankLineWidth, zor::BuildBlankLine,
     CheckRoundTrip<zor::LuscherBlank>},
};

// Opens the list and reads its first rows; returns the number of rows.
std::uint32_t List(const TestLayout& layout, zor::DbfTable& table) {
  zor::BlankList list;
  zor::ListFailure failure = zor::ListFailure::kNone;
  std::uint32_t failedAt = 0;
  const std::uint32_t rows =
      zor::OpenListRows(table, list, layout.lineWidth, layout.line, failure, failedAt);
  Check(rows <= table.header.recordCount, "more rows than the header counts");
  Check(list.count == rows && list.marks.size() == rows, "rows and marks disagree");
  Check((failure == zor::ListFailure::kNone) == (rows == table.header.recordCount),
        "a short list without a failure, or a failure with a whole list");
  for (std::uint32_t n = 0; n < rows && n < kMostRowsRead; ++n) {
    const std::string_view row = zor::ListRow(table, list, n);
    Check(row.size() == layout.lineWidth, "a list row of another width");
    Check(row.find('\0') == std::string_view::npos, "a NUL in a list row");
  }
  return rows;
}

// After a pack the file holds exactly the records its header counts.
void Pack(const TestLayout& layout, zor::DbfTable& table) {
  if (zor::DbfPack(table, kFile) == 0) {
    const std::uint32_t rows = List(layout, table);
    Check(rows == table.header.recordCount, "a packed file lacks records it counts");
  }
}

void Exercise(const TestLayout& layout) {
  zor::DbfTable table;
  const zor::DbfLayout dbf = zor::BlankDatabaseOf(layout.test).layout;
  if (zor::DbfOpen(kFile, dbf, zor::DbfAccess::kRead, table) != zor::DbfOpenResult::kOk) {
    return;
  }
  const std::uint32_t listed = List(layout, table);
  std::string record(dbf.recordLength, ' ');
  for (std::uint32_t n = 0; n < listed && n < kMostRowsRead; ++n) {
    Check(zor::DbfReadRecord(table, record.data(), n) == 0, "a listed record cannot be read");
    layout.roundTrip(record.data(), record.size());
  }
  if (!zor::DbfOpenForWriting(table)) {
    zor::DbfClose(table);
    return;
  }

  // The first record, or a blank one, as the blank to add; as the program does, only a file
  // that can take a record gets one, and only a listed record is corrected or flagged.
  if (listed == 0 || zor::DbfReadRecord(table, record.data(), 0) != 0) {
    record.assign(dbf.recordLength, ' ');
  }
  record[0] = ' ';
  if (zor::DbfCanAppend(table) &&
      zor::StoreBlank(nullptr, table, record, {}) == zor::StoreResult::kStored) {
    std::string back(record.size(), '\0');
    Check(table.header.recordCount > 0 &&
              zor::DbfReadRecord(table, back.data(), table.header.recordCount - 1) == 0 &&
              back == record,
          "an added blank does not read back as the last record");
  }
  std::string was(dbf.recordLength, '\0');
  if (listed > 0 && zor::DbfCanAppend(table) && zor::DbfReadRecord(table, was.data(), 0) == 0) {
    zor::StoreCorrection(nullptr, table, kFile, 0, was, record, {});
  }
  const std::uint32_t rows = List(layout, table);
  if (rows > 1 && zor::DbfMarkDeleted(table, rows - 1) == 0) {
    Pack(layout, table);
  }
  zor::DbfClose(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  headless::Install(headless::Script());  // the clock that dates the file
  for (const TestLayout& layout : kLayouts) {
    fuzz::WriteFile(kFile, fuzz::Bytes(data, size));
    Exercise(layout);
  }
  return 0;
}
