// What a vt3 test run is made of: the respondent, the 57 answers and the three scores.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vt3 {

inline constexpr std::uint8_t kMale = 0x8C;    // "М"
inline constexpr std::uint8_t kFemale = 0x86;  // "Ж"

struct RespondentData {
  std::string surname, firstName, patronymic, workplace;  // CP866, up to 15 characters
  std::uint8_t respondentSex = kFemale;
  std::int16_t birthYear = 91;  // year of birth - 1900
};

inline constexpr int kQuestionCount = 57;
inline constexpr std::int16_t kYes = 1;
inline constexpr std::int16_t kNo = 2;

// Answer i of the inventory at index i - 1.
using Answers = std::array<std::int16_t, kQuestionCount>;

struct EysenckScores {
  std::int16_t extraversion = 0, neuroticism = 0, lie = 0;
};

struct TestRun {
  RespondentData respondent;
  Answers answers{};
  EysenckScores scores;
  std::string id;  // the BLANK_ID its store gives it; "" before one, or from an old journal
};

}  // namespace vt3
