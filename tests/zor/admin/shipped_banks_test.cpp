// The texts and the title picture the build ships: each bank compiled into the staged working
// folder, read back the way zor's readers read it, and compared with its source in data/.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/banks/bank_format.h"
#include "core/banks/text_bank.h"
#include "platform/base/cp866.h"
#include "tests/support/files.h"

namespace {

using Lines = std::vector<std::string>;

// Where a question or statement is shown: one line of the question frame, 64 columns.
constexpr int kQuestionWidth = 64;
// Where a comment is shown: the result window's text area, columns 6-73, which does not
// scroll sideways.
constexpr int kResultTextWidth = 68;

std::string StagedBank(std::string_view name) {
  return std::string(ZOR_TEST_WORKDIR) + "/" + std::string(name) + ".mbt";
}

using testsupport::TryReadFile;

// The texts of a bank source, each as the lines a reader should get back, in CP866. Written
// apart from the compiler on purpose: the two agree only when the format is read alike.
std::vector<Lines> ParseSource(std::string_view name) {
  std::string path = std::string(ZOR_TEST_DATA) + "/" + std::string(name) + ".txt";
  std::optional<std::string> file = TryReadFile(path);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::string whole = file.value_or("");
  std::string_view rest = whole;
  if (rest.starts_with("\xEF\xBB\xBF")) {
    rest.remove_prefix(3);
  }
  std::vector<Lines> texts;
  int emptyLines = 0;  // held back: empty lines at the end of a text are dropped
  int lineNo = 0;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    ++lineNo;
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (line.starts_with('#')) {
      continue;
    }
    if (line.starts_with('@')) {
      texts.emplace_back();
      emptyLines = 0;
      continue;
    }
    if (line.empty()) {
      ++emptyLines;
      continue;
    }
    if (texts.empty()) {
      ADD_FAILURE() << path << ":" << lineNo << ": text line before the first text";
      continue;
    }
    if (line.starts_with('\\')) {
      line.remove_prefix(1);
    }
    std::optional<std::string> cp866 = pc::ToCp866Strict(line);
    EXPECT_TRUE(cp866) << path << ":" << lineNo << ": no CP866 form";
    texts.back().insert(texts.back().end(), static_cast<std::size_t>(emptyLines), "");
    emptyLines = 0;
    texts.back().push_back(cp866.value_or(""));
  }
  return texts;
}

std::uint32_t Le(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

struct ShippedBank {
  const char* name;
  int texts;
};

constexpr ShippedBank kBanks[] = {
    {"tyaques", zor::kYampolskyInstruction + 1},
    {"lyrques", zor::kLearyInstruction + 1},
    {"tyacommh", 25},
    {"tyacomml", 25},
    {"lyrcomm", 8},
    {"luscomm", zor::kLuscherInstruction + 1},
};

void PrintTo(const ShippedBank& b, std::ostream* os) {
  *os << b.name;
}

class ShippedBanks : public testing::TestWithParam<ShippedBank> {};

TEST_P(ShippedBanks, CompiledWithEveryTextAndItsTerminator) {
  const ShippedBank& b = GetParam();
  std::optional<std::string> bank = TryReadFile(StagedBank(b.name));
  ASSERT_TRUE(bank) << StagedBank(b.name) << " was not built";
  EXPECT_EQ(static_cast<int>(ParseSource(b.name).size()), b.texts) << "texts in the source";

  std::size_t indexEnd = zor::kBankIndexStart + 4 * static_cast<std::size_t>(b.texts);
  ASSERT_GE(bank->size(), indexEnd);
  EXPECT_EQ(Le(*bank, 0, 2), static_cast<std::uint32_t>(b.texts));
  for (int k = 0; k < b.texts; ++k) {
    std::size_t offset = Le(*bank, zor::kBankIndexStart + 4 * static_cast<std::size_t>(k), 4);
    ASSERT_GE(offset, indexEnd) << "text " << k << " starts inside the index";
    std::size_t end = bank->find(static_cast<char>(zor::kTextEnd), offset);
    ASSERT_NE(end, std::string::npos) << "text " << k << " has no text terminator";
    ASSERT_GT(end, offset) << "text " << k << " is empty";
    EXPECT_EQ(static_cast<std::uint8_t>((*bank)[end - 1]), zor::kLineEnd)
        << "text " << k << " has bytes behind its last line";
  }
}

INSTANTIATE_TEST_SUITE_P(Banks, ShippedBanks, testing::ValuesIn(kBanks),
                         [](const testing::TestParamInfo<ShippedBank>& p) {
                           return std::string(p.param.name);
                         });

enum class ReadAs { Text, FirstLine };

// One reader of zor over a run of texts of one bank, with what the shipped texts must keep to.
struct Reader {
  const char* bank;
  const char* what;
  int first;
  int last;
  ReadAs readAs;
  int readLimit;  // characters per line that the reader takes
  int minLines;
  int maxLines;
  int width;  // characters per line that its screen shows
};

constexpr Reader kReaders[] = {
    {"tyaques", "question", 0, zor::kYampolskyInstruction - 1, ReadAs::Text, zor::kQuestionChars, 1,
     zor::kQuestionLines, kQuestionWidth},
    {"tyaques", "instruction", zor::kYampolskyInstruction, zor::kYampolskyInstruction, ReadAs::Text,
     zor::kInstructionChars, 1, zor::kInstructionLines, zor::kInstructionChars},
    {"lyrques", "statement", 0, zor::kLearyInstruction - 1, ReadAs::FirstLine, zor::kQuestionChars,
     1, 1, kQuestionWidth},
    {"lyrques", "instruction", zor::kLearyInstruction, zor::kLearyInstruction, ReadAs::Text,
     zor::kInstructionChars, 1, zor::kInstructionLines, zor::kInstructionChars},
    {"tyacommh", "comment", 0, 24, ReadAs::Text, zor::kCommentChars, 4, 15, kResultTextWidth},
    {"tyacomml", "comment", 0, 24, ReadAs::Text, zor::kCommentChars, 4, 15, kResultTextWidth},
    {"lyrcomm", "comment", 0, 7, ReadAs::Text, zor::kCommentChars, 4, 15, kResultTextWidth},
    {"luscomm", "comment", 0, zor::kLuscherInstruction - 1, ReadAs::Text, zor::kCommentChars, 2, 8,
     kResultTextWidth},
    {"luscomm", "instruction", zor::kLuscherInstruction, zor::kLuscherInstruction, ReadAs::Text,
     zor::kInstructionChars, 1, zor::kInstructionLines, zor::kInstructionChars},
};

void PrintTo(const Reader& r, std::ostream* os) {
  *os << r.bank << " " << r.what << "s";
}

bool Blank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

class ShippedTexts : public testing::TestWithParam<Reader> {};

TEST_P(ShippedTexts, ReadBackWhole) {
  const Reader& r = GetParam();
  std::vector<Lines> source = ParseSource(r.bank);
  ASSERT_GT(static_cast<int>(source.size()), r.last);
  zor::TextBank bank;
  ASSERT_TRUE(zor::OpenTextBank(bank, StagedBank(r.bank)));
  zor::ReadIndex(bank, r.last + 1);
  for (int k = r.first; k <= r.last; ++k) {
    const Lines& expected = source[static_cast<std::size_t>(k)];
    SCOPED_TRACE(std::string(r.bank) + " " + r.what + " (text " + std::to_string(k) + ")");
    ASSERT_FALSE(expected.empty()) << "the text is empty";
    EXPECT_FALSE(Blank(expected.front())) << "begins with an empty line";
    EXPECT_GE(static_cast<int>(expected.size()), r.minLines);
    EXPECT_LE(static_cast<int>(expected.size()), r.maxLines);
    if (r.readAs == ReadAs::Text) {
      EXPECT_EQ(zor::ReadText(bank, k, r.readLimit), expected);
    } else {
      EXPECT_EQ(zor::ReadFirstLine(bank, k, r.readLimit), expected.front());
    }
    for (const std::string& line : expected) {
      EXPECT_LE(static_cast<int>(line.size()), r.width) << pc::ToUtf8(line);
    }
  }
  zor::CloseTextBank(bank);
}

INSTANTIATE_TEST_SUITE_P(Readers, ShippedTexts, testing::ValuesIn(kReaders),
                         [](const testing::TestParamInfo<Reader>& p) {
                           return std::string(p.param.bank) + "_" + p.param.what;
                         });

// The title picture: a header zor skips, then 24 rows of 80 cells, a character and an
// attribute each.
TEST(ShippedTitle, IsTheHeaderAndTwentyFourRowsOfCells) {
  std::optional<std::string> title = TryReadFile(std::string(ZOR_TEST_WORKDIR) + "/zorit.tit");
  ASSERT_TRUE(title) << "zorit.tit was not built";
  EXPECT_EQ(title->size(), 7u + 24 * 80 * 2);
}

}  // namespace
