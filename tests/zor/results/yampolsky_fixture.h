// Blanks and comment banks of the Yampolsky result tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "core/records/blank_records.h"
#include "platform/base/cp866.h"
#include "tests/support/files.h"

namespace yampolsky_fixture {

// Every question given the same answer.
inline zor::YampolskyBlank Answered(char answer) {
  zor::YampolskyBlank blank;
  std::strcpy(blank.fullName, pc::ToCp866("Петров Пётр Петрович").c_str());
  std::strcpy(blank.birthDate, "12.05.71");
  std::strcpy(blank.fillDate, "20.12.26");
  std::memset(blank.answers, answer, zor::kYampolskyQuestions);
  return blank;
}

// The comment of scale k: "Высокий k" / "Низкий k" and a second line.
inline std::string Comment(bool high, int k) {
  return pc::ToCp866((high ? "Высокий " : "Низкий ") + std::to_string(k));
}

// Both comment banks in the current folder.
inline void WriteCommentBanks() {
  for (bool high : {true, false}) {
    std::vector<std::string> bodies;
    for (int k = 0; k < 25; ++k) {
      std::string first = pc::ToUtf8(Comment(high, k));
      bodies.push_back(fixture::Body({first, "вторая строка"}));
    }
    testsupport::WriteFile(high ? "tyacommh.mbt" : "tyacomml.mbt", fixture::Bank(bodies));
  }
}

}  // namespace yampolsky_fixture
