#include "core/scoring/vt3_scoring.h"

#include <array>

#include "platform/base/cp866.h"

namespace vt3 {

namespace {

// For each question: the scale it adds to and the answer that counts.
struct KeyEntry {
  Scale scale;
  std::int16_t keyed;
};

constexpr std::array<KeyEntry, kQuestionCount> BuildKey() {
  constexpr int kExtraversionYes[] = {1, 3, 8, 10, 13, 17, 22, 25, 27, 39, 44, 46, 49, 53, 56};
  constexpr int kExtraversionNo[] = {5, 15, 20, 29, 32, 34, 37, 41, 51};
  constexpr int kNeuroticismYes[] = {2,  4,  7,  9,  11, 14, 16, 19, 21, 23, 26, 28,
                                     31, 33, 35, 38, 40, 43, 45, 47, 50, 52, 55, 57};
  constexpr int kLieYes[] = {6, 24, 36};
  constexpr int kLieNo[] = {12, 18, 30, 42, 48, 54};
  std::array<KeyEntry, kQuestionCount> key{};
  for (int q : kExtraversionYes) key[q - 1] = {Scale::kExtraversion, kYes};
  for (int q : kExtraversionNo) key[q - 1] = {Scale::kExtraversion, kNo};
  for (int q : kNeuroticismYes) key[q - 1] = {Scale::kNeuroticism, kYes};
  for (int q : kLieYes) key[q - 1] = {Scale::kLie, kYes};
  for (int q : kLieNo) key[q - 1] = {Scale::kLie, kNo};
  return key;
}

constexpr std::array<KeyEntry, kQuestionCount> kKey = BuildKey();

// Upper bound of levels 1-4 for the scales whose level grows with the score; the lie scale
// reads as credibility, so its level falls as the score grows (lower bounds of levels 1-4).
struct Norm {
  Scale scale;
  std::uint8_t sex;
  int bounds[4];
};
constexpr Norm kNorms[] = {
    {Scale::kExtraversion, kMale, {10, 12, 13, 16}},
    {Scale::kExtraversion, kFemale, {8, 11, 12, 14}},
    {Scale::kNeuroticism, kMale, {9, 11, 13, 16}},
    {Scale::kNeuroticism, kFemale, {11, 14, 17, 19}},
    {Scale::kLie, kMale, {6, 5, 4, 3}},
    {Scale::kLie, kFemale, {5, 4, 3, 2}},
};

constexpr std::string_view kLevelWords[] = {
    "(низкий) "_cp, "(ниже среднего) "_cp, "(средний)"_cp, "(выше среднего) "_cp, "(высокий) "_cp,
};

}  // namespace

EysenckScores ScoreAnswers(const Answers& answers) {
  EysenckScores s;
  for (std::size_t i = 0; i < kKey.size(); ++i) {
    if (answers[i] != kKey[i].keyed) continue;
    switch (kKey[i].scale) {
      case Scale::kExtraversion:
        ++s.extraversion;
        break;
      case Scale::kNeuroticism:
        ++s.neuroticism;
        break;
      case Scale::kLie:
        ++s.lie;
        break;
    }
  }
  return s;
}

ScaleLevel LevelOf(Scale scale, int score, std::uint8_t sex) {
  // The table holds the men's norms, then the women's, for each scale in turn.
  const Norm& n = kNorms[static_cast<int>(scale) * 2 + (sex == kMale ? 0 : 1)];
  for (int level = 1; level <= 4; ++level) {
    int bound = n.bounds[level - 1];
    if (scale == Scale::kLie ? score >= bound : score <= bound) return level;
  }
  return 5;
}

std::string_view LevelWord(ScaleLevel level) {
  return kLevelWords[level - 1];
}

}  // namespace vt3
