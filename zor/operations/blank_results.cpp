/*
 * Sends each blank type to its results screen: two are shown straight from the decoded blank,
 * while the Leary results are scored from the raw record, so that overload needs a valid record
 * pointer.
 */
#include "core/scoring/leary_scoring.h"
#include "zor/operations/blank_screens.h"
#include "zor/results/leary_results.h"
#include "zor/results/luscher_results.h"
#include "zor/results/yampolsky_results.h"

namespace zor {

void ShowBlankResults(const YampolskyBlank& blank, const char* /*record*/) {
  ShowYampolskyResults(blank);
}

void ShowBlankResults(const LuscherBlank& blank, const char* /*record*/) {
  ShowLuscherResults(blank);
}

void ShowBlankResults(const LearyBlank& /*blank*/, const char* record) {
  ShowLearyResults(ScoreLearyRecord(record));
}

}  // namespace zor
