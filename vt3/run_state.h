// What one run of the program keeps: the progress through the modes, and the last test run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vt3 {

struct RunState {
  bool tested = false;         // a test run has been started
  bool resultsOutput = false;  // the last results were shown or printed
  bool testedMark = false, shownMark = false, printedMark = false;
  int menuSelection = 1;  // 1-5, 0 for the end of work
  bool autoMode = false;
  int autoStep = 0;     // 0-3 through the automatic run
  std::string dataDir;  // prefix of Vt3.dbf and vt3.dat
};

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
};

}  // namespace vt3
