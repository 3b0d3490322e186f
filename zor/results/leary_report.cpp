/*
 * Prints the Leary scores with the comment on their point octant, asking for the output first so
 * that a refusal costs no bank reading.
 */
#include "zor/results/leary_report.h"

#include <optional>
#include <utility>

#include "core/reports/comment_lines.h"
#include "core/reports/leary_report.h"
#include "zor/results/leary_results.h"
#include "zor/results/report_output.h"
#include "zor/results/results_window.h"

namespace zor {

void PrintLearyReport(const LearyScores& scores) {
  std::optional<ReportOutput> out = OpenReportOutput(
      "lyrprn.txt", ReportTitle(TestKind::kLeary, scores.ratedName, scores.fillDate));
  if (!out) {
    return;
  }
  CommentLines lines;
  // The count is ignored: without the bank the report goes out with no comment lines.
  BuildLearyComments(scores.pointOctant, lines);
  WriteLearyReport(out->report, scores, lines, IsExpert());
  CloseReportOutput(std::move(*out));
}

}  // namespace zor
