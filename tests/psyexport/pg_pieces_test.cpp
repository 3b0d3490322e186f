// The keys and copies that the rows on a server are matched by from load to load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psyexport/row_key.h"

namespace {

// A row of three cells, the blank_id (cell 1) as given.
psyexport::Row RowWithId(std::string_view id) {
  psyexport::Row row(3);
  row.Number(1);
  id.empty() ? row.Missing() : row.Text(id);
  row.Number(2);
  return row;
}

std::string KeyOf(std::string_view record, std::string_view id, std::uint32_t copy = 1) {
  std::string out;
  psyexport::AppendRowKey(out, "F,", record, RowWithId(id), 1, copy);
  return out;
}

TEST(RowKey, TheIdentityOrTheRecordsBytesWithoutItsFlag) {
  EXPECT_EQ(KeyOf(" abc", "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"),
            "F,0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0,1,");
  const std::string key = KeyOf(" abc", "", 12);
  ASSERT_EQ(key.size(), std::string("F,r0123456789abcdef,12,").size()) << key;
  EXPECT_EQ(key.substr(0, 3), "F,r");
  EXPECT_EQ(key.substr(19), ",12,");
  EXPECT_EQ(KeyOf("*abc", ""), KeyOf(" abc", ""));  // the flag is not the blank's
  EXPECT_NE(KeyOf(" abd", ""), KeyOf(" abc", ""));
  EXPECT_NE(KeyOf(" bac", ""), KeyOf(" abc", ""));
  // A table without blank_id keys every row by its record.
  std::string out;
  psyexport::AppendRowKey(out, "", " abc", RowWithId("x"), psyexport::kNoCell, 1);
  EXPECT_EQ(out, KeyOf(" abc", "").substr(2));
}

TEST(RowKey, IdenticalBlanksWithoutIdentityAreCountedAcrossBlocks) {
  // Four records of 4 bytes; the companion rows (2 bytes each) mark those with an identity.
  const std::string first = " abc abc*abc xyz";
  const std::string firstRows = std::string("\0-", 2) + "id" + std::string("\0-\0-", 4);
  const std::string second = " abc xyz abc abc";
  const std::string secondRows = std::string("\0-\0-", 4) + "id" + std::string("\0-", 2);
  psyexport::CopyCount counted;
  std::vector<std::uint32_t> copies;
  psyexport::NumberCopies(counted, first.data(), 4, 4, firstRows, 2, copies);
  // The second " abc" has an identity and the third is deleted: neither is a copy.
  EXPECT_EQ(copies, (std::vector<std::uint32_t>{1, 1, 1, 1}));
  psyexport::NumberCopies(counted, second.data(), 4, 4, secondRows, 2, copies);
  EXPECT_EQ(copies, (std::vector<std::uint32_t>{2, 2, 1, 3}));
}

}  // namespace
