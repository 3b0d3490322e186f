/*
 * Checks that reading an items table hands on, for each wanted blank, the last live row of each
 * item, in record order and then item order. WriteItems stores a table, and ReadAll reads it
 * through a sink that collects the rows as short texts and empties them when the reader begins
 * again. The cases also fix the number of those restarts: none when the rows that count already
 * come in order, one when a later row upsets it.
 */
#include "core/records/item_read.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "tests/support/temp_folder.h"

namespace {

// The identity of blank `letter`.
std::string Id(char letter) {
  // The letter need not be a hex digit; it comes first in the identity, so ReadAll can tell the
  // blank by one character.
  return std::string(8, letter) + "-0000-4000-8000-000000000000";
}

// A row of the items table as a case gives it: the blank's letter, the item, the answer, and
// what is done to the stored row.
enum class Stored { kLive, kDeleted, kItemNotANumber };
struct Given {
  char blank;
  std::uint16_t item;
  char answer;
  Stored stored = Stored::kLive;
};

void WriteItems(const std::string& path, const std::vector<Given>& rows) {
  std::string bytes = zor::MakeEmptyDbf(core::kItemFields, 2026, 12, 13);
  bytes.pop_back();
  for (std::size_t i = 0; i < 4; ++i) {
    // The header holds the row count in four bytes from offset 4, lowest byte first.
    bytes[4 + i] = static_cast<char>(rows.size() >> (8 * i));
  }
  std::uint32_t ms = 100;
  for (const Given& g : rows) {
    const core::ItemRow row{g.item, g.answer, ms++, 0, false};
    std::string stored = core::ItemRowsBytes(Id(g.blank), std::span(&row, 1));
    if (g.stored == Stored::kDeleted) {
      stored[0] = '*';
    } else if (g.stored == Stored::kItemNotANumber) {
      // The item is set right in columns 37 to 39, so a one-digit item leaves 38 blank, and the x
      // turns "  3" into " x3".
      stored[38] = 'x';
    }
    bytes += stored;
  }
  bytes.push_back('\x1A');
  // The unnamed stream is closed at the end of this statement, so the file is whole before it is
  // read.
  std::ofstream(path, std::ios::binary) << bytes;
}

// What the read hands on, as "blank item answer" each, and how often it began again.
struct Read {
  core::ItemReadResult result;
  std::vector<std::string> rows;
  int again = 0;
};

Read ReadAll(const std::string& path, std::string_view blanks) {
  std::string ids;
  for (char b : blanks) {
    // The identities stand end to end without a separator, and their order is the record order
    // asked for.
    ids += Id(b);
  }
  Read read;
  const core::ItemSink sink{[&](std::string& rows) {
                              for (std::size_t at = 0; at < rows.size();
                                   at += core::kItemRowLength) {
                                const core::ItemCells cells = core::ItemCellsOf(rows.data() + at);
                                read.rows.push_back(std::string(1, cells.id[0]) +
                                                    std::to_string(cells.item) + cells.answer);
                              }
                            },
                            [&] {
                              // Rows handed on before a restart come again, so keeping them would
                              // leave doubles and superseded answers.
                              read.rows.clear();
                              ++read.again;
                            }};
  read.result = core::ReadItemsInOrder(path, ids, sink);
  return read;
}

struct OrderCase {
  const char* what;
  std::vector<Given> rows;
  std::string_view blanks;  // in record order
  std::vector<std::string> read;
  int again;  // 0: read once
};

TEST(ItemRead, EachBlanksLastRowOfEachItemInRecordAndItemOrder) {
  // In the first correction case a2+ is followed by b1+ and then a2-, so the read begins again and
  // gives a2- in its place. A deleted row coming late like that upsets nothing and costs no
  // restart.
  const OrderCase cases[] = {
      {"after a pack",
       {{'a', 1, '+'}, {'a', 2, '-'}, {'b', 1, '+'}, {'b', 2, '+'}, {'c', 1, '-'}},
       "abc",
       {"a1+", "a2-", "b1+", "b2+", "c1-"},
       0},
      {"a blank without rows, and rows of an identity no blank has",
       {{'a', 1, '+'}, {'x', 1, '+'}, {'x', 2, '+'}, {'c', 1, '-'}},
       "abc",
       {"a1+", "c1-"},
       0},
      {"deleted rows and rows whose item is not a number left out",
       {{'a', 1, '+'},
        {'a', 2, '-', Stored::kDeleted},
        {'a', 3, '-', Stored::kItemNotANumber},
        {'b', 1, '+'}},
       "ab",
       {"a1+", "b1+"},
       0},
      {"a deleted row's item counts by the live one before it",
       {{'a', 1, '+'}, {'b', 1, '+'}, {'a', 1, '-', Stored::kDeleted}},
       "ab",
       {"a1+", "b1+"},
       0},
      {"a correction's later rows count",
       {{'a', 1, '+'}, {'a', 2, '+'}, {'b', 1, '+'}, {'a', 2, '-'}},
       "ab",
       {"a1+", "a2-", "b1+"},
       1},
      {"a correction of the last blank, right after its rows",
       {{'a', 1, '+'}, {'b', 1, '+'}, {'b', 2, '+'}, {'b', 1, '-'}},
       "ab",
       {"a1+", "b1-", "b2+"},
       1},
      {"identities out of record order",
       {{'b', 1, '+'}, {'b', 2, '-'}, {'a', 1, '+'}},
       "ab",
       {"a1+", "b1+", "b2-"},
       1},
      {"a blank's rows out of item order",
       {{'a', 3, '+'}, {'a', 1, '-'}, {'a', 2, '+'}},
       "a",
       {"a1-", "a2+", "a3+"},
       1},
      {"no blank wanted", {{'a', 1, '+'}}, "", {}, 0},
  };
  testsupport::TempFolder folder("item-read-");
  const std::string path = folder.Prefix() + "t_items.dbf";
  for (const OrderCase& c : cases) {
    WriteItems(path, c.rows);
    const Read read = ReadAll(path, c.blanks);
    EXPECT_EQ(read.result, core::ItemReadResult::kRead) << c.what;
    EXPECT_EQ(read.rows, c.read) << c.what;
    EXPECT_EQ(read.again, c.again) << c.what;
  }
}

// Many blanks, the rows of one no blank has among them: the reads of the table and the pieces
// handed on go across the blanks' rows.
TEST(ItemRead, ManyBlanksAcrossTheReadsComeOnceAndWhole) {
  std::vector<Given> rows;
  std::string blanks;
  // In ASCII this range holds 58 characters, the six signs between Z and a included. Without Q
  // that is 57 blanks, so 22,800 of the 23,200 rows are expected.
  for (char b = 'A'; b <= 'z'; ++b) {
    if (b != 'Q') {
      blanks.push_back(b);
    }
    for (std::uint16_t item = 1; item <= 400; ++item) {
      rows.push_back({b, item, item % 2 == 0 ? '+' : '-'});
    }
  }
  testsupport::TempFolder folder("item-read-");
  const std::string path = folder.Prefix() + "t_items.dbf";
  WriteItems(path, rows);
  const Read read = ReadAll(path, blanks);
  EXPECT_EQ(read.again, 0);
  // The count is checked first, since the loop uses i / 400 as an index into blanks.
  ASSERT_EQ(read.rows.size(), blanks.size() * 400);
  for (std::size_t i = 0; i < read.rows.size(); ++i) {
    // For i = 400 the item is 1 and the blank the second one, so the text expected is B1-.
    const std::size_t item = i % 400 + 1;
    ASSERT_EQ(read.rows[i], blanks[i / 400] + std::to_string(item) + (item % 2 == 0 ? '+' : '-'))
        << i;
  }
}

TEST(ItemRead, NoTableAndAFileThatIsNoTable) {
  testsupport::TempFolder folder("item-read-");
  EXPECT_EQ(ReadAll(folder.Prefix() + "none_items.dbf", "a").result,
            core::ItemReadResult::kNoTable);
  std::ofstream(folder.Prefix() + "bad_items.dbf", std::ios::binary) << "not a table";
  EXPECT_EQ(ReadAll(folder.Prefix() + "bad_items.dbf", "a").result,
            core::ItemReadResult::kUnreadable);
}

}  // namespace
