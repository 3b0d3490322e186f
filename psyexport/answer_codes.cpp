#include "psyexport/answer_codes.h"

#include <array>

namespace psyexport {

void UseAnswerCodes(Table& table) {
  for (Column& column : table.columns) {
    if (column.kind == Kind::kAnswer) {
      column.kind = Kind::kAnswerCode;
      column.values = {{"1", "да"}, {"0", "нет"}};
      column.codes = "пусто — без ответа";
    }
  }
}

void PutAnswerCodes(std::string& out, std::string_view stored) {
  constexpr std::array<char, 256> kCodes = [] {
    std::array<char, 256> codes{};
    codes.fill(' ');
    codes['+'] = '1';
    codes['-'] = '0';
    return codes;
  }();
  out.resize(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    out[i] = kCodes[static_cast<unsigned char>(stored[i])];
  }
}

}  // namespace psyexport
