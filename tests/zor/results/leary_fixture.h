// A Leary result whose point T lies in octant DE, and a comment bank whose texts name their
// octants.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "core/scoring/leary_scoring.h"
#include "tests/support/files.h"
#include "zor/settings/settings.h"

namespace learytest {

// Sectors D and E agreed by a man rating someone as he sees him: DOM 0, LOV -16, normalised
// 46 and 30, point T in octant 2 (DE), the extreme adaptive form.
inline zor::LearyScores DeResult(const char* rater = "Петров П.П.") {
  zor::LearyScores s;
  std::strcpy(s.raterName, pc::ToCp866(rater).c_str());
  std::strcpy(s.ratedName, pc::ToCp866("Сидоров С.С.").c_str());
  std::strcpy(s.birthDate, "01.02.80");
  std::strcpy(s.fillDate, "03.04.26");
  zor::LearyAnswers a;
  a.fill('-');
  for (int n = 1; n <= 128; ++n) {
    if ((n - 1) % 16 == 4 || (n - 1) % 16 == 5) a[static_cast<std::size_t>(n - 1)] = '+';
  }
  zor::ComputeLearyScores({&a, 1}, s);
  zor::CompleteLearyScores(s);
  return s;
}

// texts/lyrcomm.mbt: text k is "Комментарий к октанту k." and a second line.
inline void WriteCommentBank() {
  std::vector<std::string> bodies;
  bodies.reserve(8);
  for (int k = 0; k < 8; ++k) {
    bodies.push_back(
        fixture::Body({"Комментарий к октанту " + std::to_string(k) + ".", "Вторая строка."}));
  }
  testsupport::WriteFile("texts/lyrcomm.mbt", fixture::Bank(bodies));
  std::strcpy(zor::settings.lyrTextPath, "texts/");
}

}  // namespace learytest
