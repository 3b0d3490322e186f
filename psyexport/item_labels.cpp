/*
 * Finds the question texts of a test and makes them column labels. QuestionBankOf picks the bank
 * and the way of reading it from kTestBanks, ReadQuestionTexts makes one UTF-8 string a question,
 * and LabelAnswers hands these out to the answer columns by position. Nothing else ties a text to
 * its column, so a question without text must keep its empty place in the list.
 */
#include "psyexport/item_labels.h"

#include <filesystem>
#include <string_view>

#include "core/banks/bank_format.h"
#include "core/banks/text_bank.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

constexpr std::string_view kEllipsis = "…";

// The text cut to the label's room at the start of a UTF-8 character, with the ellipsis.
std::string Cut(const std::string& text) {
  // The text must be longer than this, as LabelAnswers sees to. The ellipsis takes 3 bytes in
  // UTF-8, so the cut starts at 252; a continuation byte there (10xxxxxx) sends it back to the
  // byte that begins the character, which is then left out whole.
  std::size_t end = kMostLabelBytes - kEllipsis.size();
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) {
    --end;
  }
  while (end > 0 && text[end - 1] == ' ') {
    --end;
  }
  return text.substr(0, end) + std::string(kEllipsis);
}

struct TestBank {
  std::string_view test;
  std::string_view file;
  int count;
  QuestionRead read;
};

constexpr TestBank kTestBanks[] = {
    {"yampolsky", "tyaques.mbt", zor::kYampolskyInstruction, QuestionRead::kLines},
    {"leary", "lyrques.mbt", zor::kLearyInstruction, QuestionRead::kFirstLine},
};

}  // namespace

QuestionBank QuestionBankOf(std::string_view test, const std::string& commentBank) {
  for (const TestBank& bank : kTestBanks) {
    if (bank.test == test) {
      const std::string folder = std::filesystem::path(commentBank).parent_path().string();
      return {folder + "/" + std::string(bank.file), bank.count, bank.read};
    }
  }
  // The empty path makes ReadQuestionTexts return nullopt.
  return {};
}

std::optional<std::vector<std::string>> ReadQuestionTexts(const QuestionBank& bank) {
  zor::TextBank file;
  if (bank.path.empty() || !zor::OpenTextBank(file, bank.path)) {
    return std::nullopt;
  }
  zor::ReadIndex(file, bank.count);
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(bank.count));
  for (int k = 0; k < bank.count; ++k) {
    std::vector<std::string> lines =
        bank.read == QuestionRead::kFirstLine
            ? std::vector<std::string>{zor::ReadFirstLine(file, k, zor::kQuestionChars)}
            : zor::ReadText(file, k, zor::kQuestionChars, zor::kQuestionLines);
    std::string text;
    for (const std::string& line : lines) {
      const std::string utf8 = TextOf(line);
      // A line that comes out empty adds no second blank between its neighbours.
      if (!utf8.empty()) {
        text += text.empty() ? utf8 : " " + utf8;
      }
    }
    texts.push_back(std::move(text));
  }
  zor::CloseTextBank(file);
  return texts;
}

void LabelAnswers(Table& table, const std::vector<std::string>& texts) {
  std::size_t next = 0;
  for (Column& column : table.columns) {
    if (column.kind != Kind::kAnswer && column.kind != Kind::kAnswerCode) {
      continue;
    }
    if (next >= texts.size()) {
      return;
    }
    const std::string& text = texts[next++];
    if (text.empty()) {
      continue;
    }
    // Bytes, not characters: a Cyrillic letter takes two, so 127 of them fit.
    if (text.size() <= kMostLabelBytes) {
      column.label = text;
      continue;
    }
    column.label = Cut(text);
    // Added after what the note already holds, parted from it by "; ".
    column.codes += (column.codes.empty() ? "" : "; ") + std::string("текст вопроса сокращён до ") +
                    std::to_string(kMostLabelBytes) + " байт, предела метки в .sav";
  }
}

}  // namespace psyexport
