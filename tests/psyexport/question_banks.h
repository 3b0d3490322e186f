// The question banks of the export tests' working folder: a few texts, one of them longer
// than a variable label of the SPSS file, the rest of the index pointing nowhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/banks/bank_format.h"
#include "platform/base/cp866.h"

namespace export_fixture {

// A long line of the second Yampolsky question, whose three lines make some 380 bytes of UTF-8;
// its first line begins with "12 ", so that the label's room ends inside a letter.
inline const std::string kLongLine = [] {
  std::string line;
  for (int i = 0; i < 60; ++i) {
    line += "ж";
  }
  return line;
}();

// The bank of texts given by their lines, `count` entries in its index.
inline std::string QuestionBank(const std::vector<std::vector<std::string>>& texts, int count) {
  std::string bank(2 + 4 * static_cast<std::size_t>(count), '\xFF');
  bank[0] = static_cast<char>(count & 0xFF);
  bank[1] = static_cast<char>(count >> 8);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::size_t at = bank.size();
    for (std::size_t i = 0; i < 4; ++i) {
      bank[2 + 4 * k + i] = static_cast<char>((at >> (8 * i)) & 0xFF);
    }
    for (const std::string& line : texts[k]) {
      for (char c : pc::ToCp866(line)) {
        bank.push_back(static_cast<char>(zor::StoreBankChar(static_cast<std::uint8_t>(c))));
      }
      bank.push_back(static_cast<char>(zor::kLineEnd));
    }
    bank.push_back(static_cast<char>(zor::kTextEnd));
  }
  return bank;
}

inline void WriteQuestionBanks(const std::string& folder) {
  std::filesystem::create_directories(folder + "/texts");
  std::ofstream(folder + "/tyaques.mbt", std::ios::binary) << QuestionBank(
      {{"  Первый вопрос:", "он короткий."}, {"12 " + kLongLine, kLongLine, kLongLine}},
      zor::kYampolskyInstruction + 1);
  // Leary's statements are read by their first line; the bank is where the default settings
  // and those the tests save look for it.
  for (const char* path : {"/texts/lyrques.mbt", "/lyrques.mbt"}) {
    std::ofstream(folder + path, std::ios::binary)
        << QuestionBank({{"Первое утверждение", "не читается"}}, zor::kLearyInstruction + 1);
  }
}

}  // namespace export_fixture
