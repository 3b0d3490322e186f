/*
 * Checks how rows of a companion table are bound to the records of a database, and how a reader
 * hands back the row of a given record. Hand-written tables fix the expected bindings, then random
 * small tables go through both BindKeys and PlainBind, a slower second form of the same rule.
 * Further tests parse a row's key cells and stored times. The reader tests write both tables as
 * files and reach the companion table through the opened database table.
 */
#include "core/records/companion_read.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/records/companions.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using core::kNoRecord;

// A key of identity `id`, record number `recNo` and checksum `crc`, at row `row`.
core::CompanionKey Key(std::uint32_t row, std::uint32_t id, std::uint32_t recNo,
                       std::uint32_t crc) {
  // Only the first word of the identity varies, so two keys share an identity exactly when their
  // `id` is equal.
  return {row, recNo, crc, {id, 0, 0, 0}};
}

core::RecordKeys Records(std::vector<std::uint32_t> crcs, std::vector<bool> deleted = {}) {
  // Pads to one flag per record, so a case without deletions can leave the flags out.
  deleted.resize(crcs.size(), false);
  return {std::move(crcs), std::move(deleted)};
}

struct BindCase {
  const char* what;
  std::vector<core::CompanionKey> keys;
  core::RecordKeys records;
  // One entry per key, in key order: the index of its record counted from 0, while a key's record
  // number counts from 1.
  std::vector<std::uint32_t> bound;
};

TEST(CompanionBinding, EdgeCases) {
  // Where three rows meet four records of the same bytes, the rows numbered 3 and 2 keep indexes 2
  // and 1. The row numbered 9 points past the end and takes index 0, the first one free, which
  // gives {2, 1, 0}.
  const BindCase cases[] = {
      {"in order",
       {Key(0, 1, 1, 10), Key(1, 2, 2, 20), Key(2, 3, 3, 30)},
       Records({10, 20, 30}),
       {0, 1, 2}},
      {"rows out of order",
       {Key(0, 3, 3, 30), Key(1, 1, 1, 10), Key(2, 2, 2, 20)},
       Records({10, 20, 30}),
       {2, 0, 1}},
      {"a record removed by another tool: the rest found moved up",
       {Key(0, 1, 1, 10), Key(1, 2, 2, 20), Key(2, 3, 3, 30), Key(3, 4, 4, 40)},
       Records({10, 30, 40}),
       {0, kNoRecord, 1, 2}},
      {"a record moved: found where it went, not at its number",
       {Key(0, 1, 1, 10), Key(1, 2, 2, 20), Key(2, 3, 3, 30)},
       Records({20, 30, 10}),
       {2, 0, 1}},
      {"a deleted record has no row",
       {Key(0, 1, 1, 10), Key(1, 2, 2, 20)},
       Records({10, 20}, {false, true}),
       {0, kNoRecord}},
      {"two records of the same bytes keep their own rows",
       {Key(0, 1, 1, 10), Key(1, 2, 2, 10)},
       Records({10, 10}),
       {0, 1}},
      {"of the same bytes, a moved row takes the first no other row holds",
       {Key(0, 1, 3, 10), Key(1, 2, 2, 10), Key(2, 3, 9, 10)},
       Records({10, 10, 10, 10}),
       {2, 1, 0}},
      {"a correction's row wins over the row it replaces",
       {Key(0, 1, 1, 10), Key(1, 2, 2, 20), Key(2, 1, 1, 11)},
       Records({11, 20}),
       {kNoRecord, 1, 0}},
      {"an identity on two records goes to the latest row's",
       {Key(0, 1, 1, 10), Key(1, 1, 2, 10)},
       Records({10, 10}),
       {kNoRecord, 1}},
      {"the latest row of an identity whose record is gone leaves it to the one before",
       {Key(0, 1, 1, 10), Key(1, 1, 1, 11)},
       Records({10}),
       {0, kNoRecord}},
      {"numbers beyond the records and 0",
       {Key(0, 1, 0, 10), Key(1, 2, 7, 20)},
       Records({20, 10}),
       {1, 0}},
  };
  for (const BindCase& c : cases) {
    EXPECT_EQ(core::BindKeys(c.keys, c.records), c.bound) << c.what;
  }
}

// The rule as companions.h states it, one row after another from the latest, without any of
// the binding's shortcuts.
std::vector<std::uint32_t> PlainBind(const std::vector<core::CompanionKey>& keys,
                                     const core::RecordKeys& records) {
  std::vector<std::uint32_t> bound(keys.size(), kNoRecord);
  // Starting from the deletion flags makes a deleted record count as taken, so neither pass can
  // bind it.
  std::vector<bool> taken = records.deleted;
  std::set<std::array<std::uint32_t, 4>> ids;
  for (std::size_t k = keys.size(); k-- > 0;) {
    // A record number of 0 wraps to the largest value here; the test for recNo > 0 turns it away
    // before n is used as an index.
    const std::uint32_t n = keys[k].recNo - 1;
    if (keys[k].recNo > 0 && n < records.crcs.size() && records.crcs[n] == keys[k].crc &&
        !taken[n] && !ids.contains(keys[k].id)) {
      bound[k] = n;
      taken[n] = true;
      ids.insert(keys[k].id);
    }
  }
  // The second pass waits until the rows that still match at their own numbers have their records.
  // In a single pass, a moved row could take a record that an earlier row still holds.
  for (std::size_t k = keys.size(); k-- > 0;) {
    // An identity is bound once: if rows of checksum 10 and then 11 both name record 1, and 11 is
    // stored there, the later row binds and the earlier one stays without a record.
    if (bound[k] != kNoRecord || ids.contains(keys[k].id)) {
      continue;
    }
    for (std::uint32_t n = 0; n < records.crcs.size(); ++n) {
      if (!taken[n] && records.crcs[n] == keys[k].crc) {
        bound[k] = n;
        taken[n] = true;
        ids.insert(keys[k].id);
        break;
      }
    }
  }
  return bound;
}

// Small tables of few checksums and identities, so that rows meet on records and identities.
TEST(CompanionBinding, AgreesWithTheRuleOnMixedUpTables) {
  std::mt19937 engine(22);
  const auto random = [&engine] { return static_cast<std::uint32_t>(engine()); };
  for (int round = 0; round < 2000; ++round) {
    const auto records = static_cast<std::uint32_t>(random() % 8);
    core::RecordKeys keys;
    for (std::uint32_t n = 0; n < records; ++n) {
      keys.crcs.push_back(random() % 3);
      keys.deleted.push_back(random() % 5 == 0);
    }
    std::vector<core::CompanionKey> rows;
    for (std::uint32_t r = 0, count = random() % 10; r < count; ++r) {
      // Record numbers run from 0 to one past the last record, so both invalid ends come up: with
      // 3 records, the values are 0 to 4.
      rows.push_back(Key(r, random() % 6, random() % (records + 2), random() % 3));
    }
    ASSERT_EQ(core::BindKeys(rows, keys), PlainBind(rows, keys)) << "round " << round;
  }
}

// The key of a row as the table holds it; a row that keys nothing is told apart.
TEST(CompanionBinding, KeyOfARow) {
  const std::string id = "0123abcd-4567-4def-8901-23456789abcd";
  const std::size_t length = zor::DbfRecordLength(core::kCompanionFields);
  // Lays out the cells by offset: deletion flag at 0, identity at 1, record number in the ten
  // columns from 37, checksum at 47. The number is set against the right edge, so "12" starts at
  // 45.
  const auto row = [&](char flag, std::string_view idText, std::string_view recNo,
                       std::string_view crc) {
    std::string bytes(length, ' ');
    bytes[0] = flag;
    bytes.replace(1, idText.size(), idText);
    bytes.replace(37 + 10 - recNo.size(), recNo.size(), recNo);
    bytes.replace(47, crc.size(), crc);
    return bytes;
  };
  const std::optional<core::CompanionKey> key =
      core::CompanionKeyOf(row(' ', id, "12", "00c0ffee"), 5);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->row, 5U);
  EXPECT_EQ(key->recNo, 12U);
  EXPECT_EQ(key->crc, 0x00c0ffeeU);
  // The 32 hex digits are read in order across the dashes, eight to a word, so the third word
  // joins 8901 with the 2345 that follows the last dash.
  EXPECT_EQ(key->id,
            (std::array<std::uint32_t, 4>{0x0123abcd, 0x45674def, 0x89012345, 0x6789abcd}));
  // Each row spoils one thing in a valid key. Capital hex digits are refused in both cells, and
  // 4294967296 is 2^32, one more than a 32-bit record number can hold.
  const std::string none[] = {
      row('*', id, "12", "00c0ffee"),
      row(' ', "0123abcd-4567-4def-8901-23456789abcD", "12", "00c0ffee"),
      row(' ', "0123abcd-4567-4def-8901+23456789abcd", "12", "00c0ffee"),
      row(' ', id, "1x", "00c0ffee"),
      row(' ', id, "", "00c0ffee"),
      row(' ', id, "4294967296", "00c0ffee"),
      row(' ', id, "12", "00C0FFEE"),
      row(' ', id, "12", "00c0ffe"),
  };
  for (const std::string& bytes : none) {
    EXPECT_FALSE(core::CompanionKeyOf(bytes, 0)) << bytes.substr(0, 56);
  }
}

TEST(CompanionBinding, StoredTimes) {
  const std::optional<core::StoredTime> t = core::StoredTimeOf("2026-12-13 09:05:59");
  ASSERT_TRUE(t);
  EXPECT_EQ((std::array{t->year, t->month, t->day, t->hour, t->minute, t->second}),
            (std::array{2026, 12, 13, 9, 5, 59}));
  for (const char* text : {"", "                   ", "2026-12-13T09:05:59", "2026-13-13 09:05:59",
                           "2026-12-00 09:05:59", "2026-12-13 24:05:59", "2026-12-13 9:05:59 ",
                           "2026-12-13 09:05:5x"}) {
    EXPECT_FALSE(core::StoredTimeOf(text)) << text;
  }
}

const zor::DbfField kFields[] = {{"NAME", 'C', 7}};
const zor::DbfLayout kLayout{zor::DbfHeaderLength(kFields), zor::DbfRecordLength(kFields)};

// A dBase table of `rows`, each a row of its fields after its deletion flag.
std::string Table(std::span<const zor::DbfField> fields, const std::vector<std::string>& rows) {
  // The empty table ends with the end marker, which has to come off before rows are added and go
  // back after the last.
  std::string bytes = zor::MakeEmptyDbf(fields, 2026, 12, 13);
  bytes.pop_back();
  for (const std::string& r : rows) {
    bytes += r;
  }
  bytes += static_cast<char>(zor::kDbfEndMarker);
  const auto count = static_cast<std::uint32_t>(rows.size());
  std::memcpy(bytes.data() + 4, &count, 4);
  return bytes;
}

std::string CompanionRow(int id, std::uint32_t recNo, std::string_view record) {
  char row[256];
  // The cells have no separators, so a value wider than its column would shift all that follow.
  // The remainders keep the seconds below 60 and the pauses within three digits.
  std::snprintf(row, sizeof row,
                " %08d-0000-4000-8000-000000000000%10u%08x2026-12-13 10:00:%02d%19s%-64s%3d%19s",
                id, recNo, core::RecordCrc(record), id % 60, "", "station", id % 1000, "");
  return row;
}

// The reader gives each record its row, in order and out of order alike, the rows read in
// blocks and those before the block on their own.
TEST(CompanionReader, GivesEachRecordItsRow) {
  testsupport::WorkInTempFolder folder;
  std::vector<std::string> records;
  for (int n = 0; n < 5000; ++n) {
    char r[16];
    std::snprintf(r, sizeof r, " %07d", n);
    records.emplace_back(r);
  }
  std::vector<std::string> rows;
  for (int n = 1; n < 5000; ++n) {
    rows.push_back(CompanionRow(n, static_cast<std::uint32_t>(n + 1), records[n]));
  }
  rows.push_back(CompanionRow(0, 1, records[0]));  // the first record's row written last
  // The rows start with that of record index 1, so rows[7] belongs to index 8; flagged as deleted,
  // it leaves that record without a row.
  rows[7][0] = '*';
  testsupport::WriteFile("t.dbf", Table(kFields, records));
  testsupport::WriteFile("t_blanks.dbf", Table(core::kCompanionFields, rows));
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpenUnheld("t.dbf", kLayout, table), zor::DbfOpenResult::kOk);
  core::CompanionReader reader;
  ASSERT_TRUE(core::OpenCompanionReader(table, reader));
  for (std::uint32_t n = 0; n < 5000; ++n) {
    const std::string_view row = core::CompanionRowOf(reader, n);
    if (n == 8) {
      EXPECT_TRUE(row.empty());
      continue;
    }
    ASSERT_EQ(row.size(), rows[0].size()) << n;
    const core::CompanionCells cells = core::CellsOf(row);
    EXPECT_EQ(std::stoi(std::string(cells.id.substr(0, 8))), static_cast<int>(n));
    EXPECT_EQ(cells.station, "station");
    EXPECT_EQ(cells.pauses, n % 1000);
    EXPECT_EQ(cells.finished, std::string(19, ' '));
  }
  EXPECT_TRUE(core::CompanionRowOf(reader, 5000).empty());
  core::CloseCompanionReader(reader);
  zor::DbfClose(table);
}

TEST(CompanionReader, NoTableToRead) {
  testsupport::WorkInTempFolder folder;
  testsupport::WriteFile("t.dbf", Table(kFields, {" 0000001"}));
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpenUnheld("t.dbf", kLayout, table), zor::DbfOpenResult::kOk);
  core::CompanionReader reader;
  EXPECT_FALSE(core::OpenCompanionReader(table, reader));
  // A file that is no dBase table is refused just like a missing one.
  testsupport::WriteFile("t_blanks.dbf", "not a table");
  EXPECT_FALSE(core::OpenCompanionReader(table, reader));
  zor::DbfClose(table);
}

}  // namespace
