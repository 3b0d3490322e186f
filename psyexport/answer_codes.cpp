/*
 * Switches a table's yes/no answers to numeric codes, in the column descriptions and, through
 * AnswerCode, in the stored answers themselves.
 */
#include "psyexport/answer_codes.h"

#include <algorithm>

namespace psyexport {

void UseAnswerCodes(Table& table) {
  for (Column& column : table.columns) {
    if (column.kind == Kind::kAnswer) {
      // CodesCsv adds the "+" and "-" labels for kAnswer columns; with the new kind the codebook
      // lists just 1 and 0.
      column.kind = Kind::kAnswerCode;
      column.values = {{"1", "да"}, {"0", "нет"}};
      column.codes = "пусто — без ответа";
    }
  }
}

void UseItemAnswerCodes(Table& items) {
  for (Column& column : items.columns) {
    if (column.name == "answer") {
      column.kind = Kind::kInteger;
      column.width = 0;
      column.values = {{"1", "да"}, {"0", "нет"}};
    }
  }
}

char AnswerCode(char stored) {
  return stored == '+' ? '1' : stored == '-' ? '0' : ' ';
}

// Positions are kept: "+- +" becomes "10 1".
void PutAnswerCodes(std::string& out, std::string_view stored) {
  out.resize(stored.size());
  std::transform(stored.begin(), stored.end(), out.begin(), AnswerCode);
}

}  // namespace psyexport
