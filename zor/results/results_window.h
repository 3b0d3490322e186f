// The frame shared by the results windows of the three tests: the double frame, the hint, the
// row of digit keys with the labels of their entries, and the work area between them.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "platform/machine/platform.h"

namespace zor {

// Labels of the digits 1-9 and 0, in that order, six characters each; an entry that is not
// offered is given as an empty label and shows as six blanks.
using ResultLabels = std::array<std::string_view, 10>;

// Frame over rows 0-22, the digit-key hint on row 24, the digit row on row 23 with the labels.
void DrawResultsFrame(const ResultLabels& labels);
// Title on row 1; on rows 2 and 3 the respondent's name and the two dates (zero-terminated
// fields of a blank).
void PutRespondentRows(std::string_view title, const char* fullName, const char* birthDate,
                       const char* fillDate);
// Blanks rows 4-21, columns 1-78.
void BlankWorkArea();

// The digit a key stands for: a main-keyboard digit or F1-F10 (F10 is 0); -1 for any other
// key, keypad digits among them.
int ResultDigit(pc::KeyCode key);

// Waits for Esc or a digit key 0..lastDigit of the window; any other key sounds the chirp.
pc::KeyCode WaitResultsKey(int lastDigit);

// Whether the settings name the expert user level, who is offered the numbers and tables.
bool IsExpert();

// The entries of a results window's menu: 1 the text, 2 the report (the text follows it), and
// for the expert 3..lastEntry the screens of numbers, each waiting for the window's keys.
struct ResultsEntries {
  std::function<pc::KeyCode()> text;
  std::function<void()> report;
  std::function<void(int entry)> numbers;
  int lastEntry;
};
// Runs the menu from the text until Esc, F10 or 0.
void RunResultsMenu(const ResultsEntries& entries);

}  // namespace zor
