// The keys and copies that the rows on a server are matched by from load to load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psyexport/pg_rows.h"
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

namespace {

// The server holds two rows of the folder: "k1,1" and "k2,1", of the given hashes.
psyexport::HeldRows Held(std::string_view first, std::string_view second) {
  psyexport::HeldRows held;
  held.text = "k1\t1\t" + std::string(first) + "\nk2\t1\t" + std::string(second) + "\n";
  psyexport::TakeHeld(held);
  return held;
}

// The hash SiftLines gives the row of a line, read off what it sends.
std::string HashOf(std::string_view line) {
  psyexport::HeldRows none;
  std::string send;
  std::string ids;
  psyexport::SiftLines(none, "F,", line, send, ids);
  const std::size_t from = send.find(',', send.find(',', 2) + 1) + 1;
  return send.substr(from, send.find(',', from) - from);
}

TEST(HeldRows, OnlyTheNewAndChangedAreSentAndTheRestUnseenIsGone) {
  const std::string one = "F,k1,1,a,\"x\r\ny\"\r\n";  // a text with a line end in it
  const std::string two = "F,k2,1,b\r\n";
  const std::string id(36, 'u');
  const std::string three = "F," + id + ",1,c\r\n";
  struct Case {
    std::string firstHash, secondHash;
    std::string lines;
    std::string sent;  // the keys of the lines sent
    std::string gone;
  };
  const std::vector<Case> cases = {
      {HashOf(one), HashOf(two), one + two, "", ""},
      {HashOf(one), "7", one + two, "k2", "k2\t1\n"},
      {HashOf(one), "\\N", one + two, "k2", "k2\t1\n"},  // held without a hash
      {HashOf(one), HashOf(two), one + three, id, "k2\t1\n"},
      {HashOf(two), HashOf(one), one + two, "k1k2", "k1\t1\nk2\t1\n"},
  };
  for (const Case& c : cases) {
    psyexport::HeldRows held = Held(c.firstHash, c.secondHash);
    std::string send;
    std::string ids;
    // A block at a time, as the export gives them.
    psyexport::SiftLines(held, "F,", c.lines.substr(0, c.lines.find("F,", 2)), send, ids);
    psyexport::SiftLines(held, "F,", c.lines.substr(c.lines.find("F,", 2)), send, ids);
    std::string keys;
    for (std::size_t at = 0; at < send.size(); at = send.find("\r\nF,", at) + 2) {
      keys += send.substr(at + 2, send.find(',', at + 2) - at - 2);
      if (send.find("\r\nF,", at) == std::string::npos) {
        break;
      }
    }
    EXPECT_EQ(keys, c.sent) << c.lines;
    EXPECT_EQ(ids, keys.size() == 36 ? id : "") << c.lines;
    std::string gone;
    psyexport::AppendGone(held, gone);
    // The keys come in the map's order.
    if (gone.size() > 5 && gone.substr(0, 5) > gone.substr(5)) {
      gone = gone.substr(5) + gone.substr(0, 5);
    }
    EXPECT_EQ(gone, c.gone) << c.lines;
  }
}

TEST(HeldRows, ASentLineCarriesItsRowsHashAfterItsCopy) {
  psyexport::HeldRows none;
  std::string send;
  std::string ids;
  psyexport::SiftLines(none, "F,", "F,k1,2,a,b\r\n", send, ids);
  const std::string hash = HashOf("F,k1,2,a,b\r\n");
  EXPECT_EQ(send, "F,k1,2," + hash + ",a,b\r\n");
  EXPECT_NE(hash, HashOf("F,k1,2,a,c\r\n"));
  EXPECT_EQ(hash, HashOf("F,k9,7,a,b\r\n"));  // of the row, not its key
}

}  // namespace
