/*
 * Turns the answers of a blank into fixed-width table rows and back, and keeps those rows in a
 * companion table beside the blank database. Rows are only added, so a changed answer is a later
 * row: reading lets the last live row of an item win, and tidying packs the superseded ones away.
 * Appending can be repeated after an interruption, because EnsureItems compares the exact bytes
 * ItemRowsBytes would write with what the table holds, including rows its header does not count
 * yet.
 */
#include "core/records/companion_items.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "core/records/companions.h"

namespace core {

namespace {

// The fields in the order of kItemFields.
enum class Field { kId, kItem, kAnswer, kMs, kChanges, kPaused };

constexpr auto kOffsets = RowOffsets(kItemFields);
constexpr std::size_t kRowLength = kOffsets.back();

// The view points into `row`, so it lasts no longer than the row's bytes.
std::string_view Cell(std::string_view row, Field f) {
  const auto i = static_cast<std::size_t>(f);
  return row.substr(kOffsets[i], kItemFields[i].length);
}

// A number right-aligned in its cell of a row filled with blanks, cut to its last digits when
// too long. Digits are put in place one by one: a blank's hundreds of rows are built at every
// store, and a string per number would cost as much as writing them.
void PutNumber(char* row, Field f, std::uint64_t n) {
  const auto i = static_cast<std::size_t>(f);
  char* const first = row + kOffsets[i];
  char* at = first + kItemFields[i].length;
  // The test comes last so that zero still gets its digit: 0 in a cell of three becomes two blanks
  // and "0".
  do {
    *--at = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0 && at != first);
}

// Relies on the row being blanks beforehand: the deletion flag and the padding are left untouched.
// An `id` shorter than its cell stays padded and would not equal itself when ReadItems compares
// the whole cell.
void PutRow(char* row, std::string_view id, const ItemRow& item) {
  id.copy(row + kOffsets[0], kItemFields[0].length);
  PutNumber(row, Field::kItem, item.item);
  row[kOffsets[static_cast<std::size_t>(Field::kAnswer)]] = item.answer;
  PutNumber(row, Field::kMs, item.ms);
  PutNumber(row, Field::kChanges, item.changes);
  row[kOffsets[static_cast<std::size_t>(Field::kPaused)]] = item.paused ? 'T' : 'F';
}

}  // namespace

std::string ItemRowsBytes(std::string_view id, std::span<const ItemRow> rows) {
  std::string bytes(rows.size() * kRowLength, ' ');
  for (std::size_t r = 0; r < rows.size(); ++r) {
    PutRow(bytes.data() + r * kRowLength, id, rows[r]);
  }
  return bytes;
}

namespace {

// Skips anything but digits, so the padding needs no trimming: " 12" gives 12, and a blank cell
// gives 0.
std::uint64_t NumberOf(std::string_view cell) {
  std::uint64_t n = 0;
  for (char c : cell) {
    if (c >= '0' && c <= '9') {
      n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
  }
  return n;
}

ItemRow ItemOf(std::string_view row) {
  return {static_cast<std::uint16_t>(NumberOf(Cell(row, Field::kItem))),
          Cell(row, Field::kAnswer)[0], static_cast<std::uint32_t>(NumberOf(Cell(row, Field::kMs))),
          static_cast<std::uint16_t>(NumberOf(Cell(row, Field::kChanges))),
          Cell(row, Field::kPaused)[0] == 'T'};
}

bool Live(std::string_view row) {
  return row[0] == ' ';
}

}  // namespace

std::string CompanionItemsPath(const std::string& databasePath) {
  return zor::DbfSiblingName(databasePath, "_items.dbf");
}

std::vector<ItemRow> ReadItems(zor::DbfTable& table, std::string_view id) {
  // Keyed by item number, so a later row replaces an earlier one and the result comes out sorted
  // by item.
  std::map<std::uint16_t, ItemRow> last;
  ReadCompanionRows(CompanionItemsPath(table.path), kItemFields, [&](std::string_view row) {
    if (Live(row) && Cell(row, Field::kId) == id) {
      const ItemRow item = ItemOf(row);
      last[item.item] = item;
    }
  });
  std::vector<ItemRow> rows;
  rows.reserve(last.size());
  for (const auto& [item, row] : last) {
    rows.push_back(row);
  }
  return rows;
}

bool AppendItems(zor::DbfTable& table, std::string_view id, std::span<const ItemRow> rows) {
  if (rows.empty()) {
    return true;
  }
  zor::DbfTable items;
  if (!OpenCompanionTable(CompanionItemsPath(table.path), kItemFields, items)) {
    return false;
  }
  const bool appended = AppendCompanionRows(items, ItemRowsBytes(id, rows));
  zor::DbfClose(items);
  return appended;
}

bool EnsureItems(zor::DbfTable& table, std::string_view id, std::span<const ItemRow> rows) {
  if (rows.empty()) {
    return true;
  }
  const std::string path = CompanionItemsPath(table.path);
  const std::string wanted = ItemRowsBytes(id, rows);
  std::string all;
  ReadCompanionRows(path, kItemFields, [&all](std::string_view row) { all += row; });
  zor::DbfTable items;
  if (!OpenCompanionTable(path, kItemFields, items)) {
    return false;
  }
  // Bytes of the rows the header counts; whatever `all` holds past this point was written but
  // never counted.
  const std::size_t counted = std::size_t{items.header.recordCount} * kRowLength;
  bool done = false;
  // A match that does not start on a row boundary is chance text across cells, so the search goes
  // on one byte later.
  for (std::size_t at = all.find(wanted); at != std::string::npos; at = all.find(wanted, at + 1)) {
    // Rows written whole by an append that stopped before its count are counted now.
    if (at % kRowLength == 0) {
      done = zor::DbfCountHeld(items) == 0;
      break;
    }
  }
  if (!done && counted <= all.size()) {
    // An append that stopped halfway left the first of the rows uncounted: the rest follow.
    const std::string_view begun = std::string_view(all).substr(counted);
    // With three rows wanted and only the first left uncounted, `begun` is one row long and the
    // other two are appended. A tail that differs from the wanted rows counts for nothing, and all
    // of them are written.
    const std::size_t kept = wanted.starts_with(begun) ? begun.size() : 0;
    done = AppendCompanionRows(items, std::string_view(wanted).substr(kept));
  }
  zor::DbfClose(items);
  return done;
}

void TidyItems(const std::string& databasePath, const std::unordered_set<std::string>& kept) {
  const std::string path = CompanionItemsPath(databasePath);
  // Which row is the last of its identity and item.
  std::map<std::pair<std::string, std::uint16_t>, std::uint32_t> lastOf;
  std::uint32_t n = 0;
  const bool found = ReadCompanionRows(path, kItemFields, [&](std::string_view row) {
    if (Live(row)) {
      // If rows 0 and 2 both hold item 5 of one identity, 2 overwrites 0 here, and row 0 is
      // dropped by the pack.
      lastOf[{std::string(Cell(row, Field::kId)), ItemOf(row).item}] = n;
    }
    // Deleted rows are numbered too, since `n` must match the record numbers the pack passes in.
    ++n;
  });
  if (!found) {
    return;
  }
  std::vector<bool> keep(n, false);
  for (const auto& [key, at] : lastOf) {
    keep[at] = kept.contains(key.first);
  }
  zor::DbfTable items;
  const zor::DbfLayout layout{zor::DbfHeaderLength(kItemFields), zor::DbfRecordLength(kItemFields)};
  if (!zor::DbfOpenCovered(path, layout, items)) {
    return;
  }
  // The pack runs only when at least one row has to go.
  if (items.size != 0 && std::find(keep.begin(), keep.end(), false) != keep.end()) {
    zor::DbfPackEditing(items, path, [&keep](std::uint32_t r, std::uint8_t*) {
      return r < keep.size() && keep[r];
    });
  }
  zor::DbfClose(items);
}

}  // namespace core
