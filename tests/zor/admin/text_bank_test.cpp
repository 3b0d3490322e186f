/*
 * Checks zor's text bank reader on banks built in memory: ordinary texts, lines at and just over
 * the character limit, bytes behind the last line, and files that are missing, cut short or
 * pointed astray by their index. ReadAll takes the common path: it writes the bytes to a temporary
 * file, opens it, reads the index up to the wanted text, then reads that text and closes the bank.
 * Other tests call the reader directly for a first line, a single index entry or a failed open.
 */
#include "core/banks/text_bank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"
#include "core/banks/bank_format.h"
#include "platform/base/cp866.h"
#include "tests/support/temp_folder.h"

namespace {

using Lines = std::vector<std::string>;

// Reads the index only up to entry k, so text k is the last one it can reach. The open is checked
// with EXPECT because an ASSERT cannot stand in a function that returns a value.
Lines ReadAll(const std::string& bytes, int k, int maxChars, int maxLines = zor::kNoLineLimit) {
  fixture::TempFile file("read_text.mbt", bytes);
  zor::TextBank bank;
  EXPECT_TRUE(zor::OpenTextBank(bank, file.path));
  zor::ReadIndex(bank, k + 1);
  Lines lines = zor::ReadText(bank, k, maxChars, maxLines);
  zor::CloseTextBank(bank);
  return lines;
}

std::string Cp(std::string_view utf8) {
  return pc::ToCp866(utf8);
}

TEST(TextBank, ReadsTheLinesOfAText) {
  std::string bank =
      fixture::Bank({fixture::Body({"Первый"}),
                     fixture::Body({"Вопрос, строка 1", "", "строка 3 │"}), fixture::Body({})});
  EXPECT_EQ(ReadAll(bank, 1, 79), (Lines{Cp("Вопрос, строка 1"), "", Cp("строка 3 │")}));
  EXPECT_EQ(ReadAll(bank, 2, 79), Lines{});
}

struct LimitCase {
  int width;     // characters of the middle line
  int maxChars;  // the reader's limit
  std::size_t lines;
};

class LineLimit : public testing::TestWithParam<LimitCase> {};

// A line exactly at the limit leaves three lines; one character more leaves only the first. The
// overlong line is not cut, and the line behind it is lost too.
TEST_P(LineLimit, AnOverlongLineEndsTheText) {
  const LimitCase& c = GetParam();
  std::string mid(static_cast<std::size_t>(c.width), 'x');
  std::string bank = fixture::Bank({fixture::Body({"до", mid, "после"})});
  Lines lines = ReadAll(bank, 0, c.maxChars);
  ASSERT_EQ(lines.size(), c.lines);
  EXPECT_EQ(lines[0], Cp("до"));
  if (c.lines == 3) {
    EXPECT_EQ(lines[1], mid);
  }
}

INSTANTIATE_TEST_SUITE_P(InstructionsAndComments, LineLimit,
                         testing::Values(LimitCase{zor::kInstructionChars, 64, 3},
                                         LimitCase{zor::kInstructionChars + 1, 64, 1},
                                         LimitCase{zor::kCommentChars, 78, 3},
                                         LimitCase{zor::kCommentChars + 1, 78, 1}));

// The second string has no line terminator before the text ends, so it does not count as a line.
TEST(TextBank, BytesAfterTheLastLineTerminatorAreIgnored) {
  std::string body = fixture::Stored("строка") + '\xFB' + fixture::Stored("лишнее") + 'A';
  EXPECT_EQ(ReadAll(fixture::Bank({body}), 0, 79), Lines{Cp("строка")});
}

TEST(TextBank, FirstLineOnlyWhateverFollows) {
  std::string bank = fixture::Bank({fixture::Body({"Первое утверждение", "вторая строка"}),
                                    fixture::Stored("без конца строки") + 'A'});
  fixture::TempFile file("first_line.mbt", bank);
  zor::TextBank b;
  ASSERT_TRUE(zor::OpenTextBank(b, file.path));
  zor::ReadIndex(b, 2);
  EXPECT_EQ(zor::ReadFirstLine(b, 0, 79), Cp("Первое утверждение"));
  // A text that ends before its first line does: the line stops there, not in the next text.
  EXPECT_EQ(zor::ReadFirstLine(b, 1, 79), Cp("без конца строки"));
  // Here the limit cuts the line to its first six characters, whereas ReadText drops a line that
  // is too long.
  EXPECT_EQ(zor::ReadFirstLine(b, 0, 6), Cp("Первое"));
}

TEST(TextBank, OnlyTheEntryAskedForIsNeeded) {
  std::string bank =
      fixture::Bank({fixture::Body({"a"}), fixture::Body({"b"}), fixture::Body({"инструкция"})});
  fixture::TempFile file("entry.mbt", bank);
  zor::TextBank b;
  ASSERT_TRUE(zor::OpenTextBank(b, file.path));
  zor::ReadIndexEntry(b, 2);
  EXPECT_EQ(zor::ReadText(b, 2, 64, 50), Lines{Cp("инструкция")});
}

TEST(TextBank, MissingFileFailsToOpen) {
  zor::TextBank b;
  EXPECT_FALSE(
      zor::OpenTextBank(b, testsupport::ProcessTempFolder().Prefix() + "no_such_bank.mbt"));
  // After a failed open the reads must still be harmless and give nothing.
  zor::ReadIndex(b, 3);
  EXPECT_TRUE(zor::ReadText(b, 1, 79).empty());
  EXPECT_TRUE(zor::ReadFirstLine(b, 1, 79).empty());
}

TEST(TextBank, DamagedBanksStopAtTheEndOfTheFileOrTheLimit) {
  std::string good = fixture::Bank({fixture::Body({"один"}), fixture::Body({"два", "три"})});

  // The index points past the end of the file.
  std::string past = good;
  // Two bytes of count, four of entry 0, then the highest byte of entry 1: the offset becomes at
  // least 0x7F000000.
  past[2 + 4 + 3] = '\x7F';
  EXPECT_EQ(ReadAll(past, 1, 79), Lines{});

  // The last text lost its terminator, and then its last line terminator.
  std::string noEnd = good.substr(0, good.size() - 1);
  EXPECT_EQ(ReadAll(noEnd, 1, 79), (Lines{Cp("два"), Cp("три")}));
  EXPECT_EQ(ReadAll(noEnd.substr(0, noEnd.size() - 1), 1, 79), Lines{Cp("два")});

  // The file ends inside the index.
  EXPECT_EQ(ReadAll(good.substr(0, 7), 1, 79), Lines{});

  // More lines than the reader takes.
  std::string many = fixture::Bank({fixture::Body({"1", "2", "3", "4", "5"})});
  EXPECT_EQ(ReadAll(many, 0, 79, 3), (Lines{"1", "2", "3"}));

  // A text with no terminator at all, as long as the reader's limit allows.
  std::string endless = fixture::Bank({std::string(5000, 'B')});
  // Without a line terminator no line is ever completed, so the result is empty.
  EXPECT_EQ(ReadAll(endless, 0, 79), Lines{});
}

}  // namespace
