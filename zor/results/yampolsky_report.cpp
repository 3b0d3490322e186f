/*
 * Collects the comments for a Yampolsky result from two text banks and prints the report that
 * contains them. Both banks must be open before any comment is added, and the wait window goes up
 * only after that, so an open error is shown without it.
 */
#include "zor/results/yampolsky_report.h"

#include <optional>
#include <utility>

#include "core/banks/text_bank.h"
#include "core/reports/yampolsky_report.h"
#include "platform/base/cp866.h"
#include "zor/results/comment_lines.h"
#include "zor/results/report_output.h"
#include "zor/results/results_window.h"
#include "zor/settings/settings.h"
#include "zor/ui/message_box.h"

namespace zor {

int BuildYampolskyComments(const YampolskyResult& result, CommentLines& lines) {
  TextBank high;
  TextBank low;
  if (!OpenCommentBank(high, settings.tyaTextPath, kYampolskyHighBank,
                       "Ошибка при открытии файла текстов (TYACOMMH.MBT)."_cp)) {
    return 0;
  }
  // Opening `high` has already removed the blanks from the shared folder setting, so this call
  // finds the path cleaned.
  if (!OpenCommentBank(low, settings.tyaTextPath, kYampolskyLowBank,
                       "Ошибка при открытии файла текстов (TYACOMML.MBT)."_cp)) {
    // `high` is already open at this point and has to be closed on this way out too.
    CloseTextBank(high);
    return 0;
  }
  SavedRect wait = OpenWaitBox(2, kPreparingText);
  AddYampolskyComments(result, high, low, IsExpert(), lines);
  CloseTextBank(high);
  CloseTextBank(low);
  CloseWaitBox(2, std::move(wait));
  return static_cast<int>(lines.size());
}

void PrintYampolskyReport(const YampolskyBlank& blank, const YampolskyResult& result) {
  // The output is settled before the banks are read, so declining ends here without a wait window.
  std::optional<ReportOutput> out = OpenReportOutput(
      "tyaprn.txt", ReportTitle(TestKind::kYampolsky, blank.fullName, blank.fillDate));
  if (!out) {
    return;
  }
  CommentLines lines;
  // A result of 0 does not stop the report; it is written with an empty comment list.
  BuildYampolskyComments(result, lines);
  WriteYampolskyReport(out->report, blank, result, lines, IsExpert());
  CloseReportOutput(std::move(*out));
}

}  // namespace zor
