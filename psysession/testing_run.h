// The main menu's "Тестирование": a respondent chosen from the register (and held against the
// other stations), a battery chosen from batteries.txt, and the sitting.
#pragma once

#include <string>
#include <vector>

namespace psysession {

// What the program has told already, kept for the program's run.
struct TestingRun {
  std::vector<std::string> toldFaults;  // the faulty batteries' lines last shown
};

void RunTesting(TestingRun& run);

}  // namespace psysession
