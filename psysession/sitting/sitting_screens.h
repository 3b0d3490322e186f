// The screens of a sitting between and after its tests: the pause before the next test, where
// the psychologist may stop the sitting, and the end for the respondent with the summary for
// the psychologist behind a key the respondent is asked not to press.
#pragma once

#include <string>
#include <vector>

namespace sitting {

// The pause before test `next` (from 1) of `count`, named `title` (CP866); false when the
// psychologist stopped the sitting (Esc, confirmed).
bool PauseBeforeTest(int next, int count, const std::string& title);

// One line of the summary: the test and its main figures, CP866.
struct SummaryLine {
  std::string test;
  std::string figures;
};
// "Тестирование завершено" until Enter; F9 opens the summary first, until any key.
void ShowSittingEnd(const std::vector<SummaryLine>& summary);

}  // namespace sitting
