// A luscomm.mbt of numbered texts in the current folder, and a Lüscher blank to show.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "core/records/blank_records.h"
#include "platform/base/cp866.h"
#include "tests/support/files.h"

namespace lustest {

// Line j of text k.
inline std::string TextLine(int k, int j) {
  return "Текст " + std::to_string(k) + (j == 0 ? "" : "." + std::to_string(j));
}

// 281 texts of `linesPerText` lines each.
inline void WriteBank(int linesPerText = 1) {
  std::vector<std::string> bodies;
  for (int k = 0; k < 281; ++k) {
    std::string body;
    for (int j = 0; j < linesPerText; ++j) {
      body += fixture::Stored(TextLine(k, j)) + static_cast<char>(zor::kLineEnd);
    }
    bodies.push_back(body + static_cast<char>(zor::kTextEnd));
  }
  testsupport::WriteFile("luscomm.mbt", fixture::Bank(bodies));
}

inline zor::LuscherBlank Blank(const char* order) {
  zor::LuscherBlank blank;
  std::copy_n(pc::ToCp866("Иванов Иван Иванович").c_str(), 20, blank.fullName);
  std::copy_n("01.02.80", 8, blank.birthDate);
  std::copy_n("13.12.26", 8, blank.fillDate);
  std::copy_n(order, 8, blank.cardOrder);
  return blank;
}

}  // namespace lustest
