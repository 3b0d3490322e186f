#include "zor/operations/blank_screens.h"
#include "zor/results/leary_scoring.h"
#include "zor/results/luscher_results.h"
#include "zor/results/yampolsky_scoring.h"

namespace zor {

void ShowBlankResults(const YampolskyBlank& blank, const char* /*record*/) {
  ScoreYampolsky(blank);
}

void ShowBlankResults(const LuscherBlank& blank, const char* /*record*/) {
  ShowLuscherResults(blank);
}

void ShowBlankResults(const LearyBlank& /*blank*/, const char* record) {
  ScoreLeary(ScoreLearyRecord(record));
}

}  // namespace zor
