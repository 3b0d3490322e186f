// The question texts of the installed banks as the labels of a table's answer columns.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "psyexport/table.h"

namespace psyexport {

// A variable label of the SPSS file holds at most this many bytes.
inline constexpr std::size_t kMostLabelBytes = 255;

// How zor reads a question of its bank: every line of it, or the first one alone.
enum class QuestionRead { kLines, kFirstLine };

// Where a test's question texts are: its bank, empty for a test without one.
struct QuestionBank {
  std::string path;
  int count = 0;
  QuestionRead read = QuestionRead::kLines;
};

// The question bank of the test of table `test`, in the text folder of its comment bank
// `commentBank`: zor's settings name one folder for both.
QuestionBank QuestionBankOf(std::string_view test, const std::string& commentBank);

// The texts of the bank's questions in UTF-8, the lines of each joined by a blank; nothing
// when the bank cannot be opened.
std::optional<std::vector<std::string>> ReadQuestionTexts(const QuestionBank& bank);

// `texts` as the labels of the table's answer columns in their order; an empty text leaves
// its column's label. A text beyond kMostLabelBytes is cut at a character and ends in "…",
// and the column's note says so.
void LabelAnswers(Table& table, const std::vector<std::string>& texts);

}  // namespace psyexport
