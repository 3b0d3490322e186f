/*
 * Runs the results window of a Lüscher blank: the interpretation text, the report and, for an
 * expert, the choice code. ShowLuscherResults saves the screen, draws the frame and hands the
 * entries to the shared menu, which calls the other functions as keys arrive. Screen and report
 * take their lines from BuildLuscherComments.
 */
#include "zor/results/luscher_results.h"

#include <array>
#include <optional>
#include <span>
#include <utility>

#include "core/banks/text_bank.h"
#include "core/reports/luscher_report.h"
#include "core/scoring/luscher_scoring.h"
#include "platform/base/cp866.h"
#include "zor/results/comment_lines.h"
#include "zor/results/report_output.h"
#include "zor/results/results_window.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

namespace key = pc::key;

// A main-keyboard digit: scan code 02h for 1 up to 0Bh for 0.
constexpr pc::KeyCode Digit(int d) {
  // The scan code goes in the high byte and the character in the low one: Digit(1) is 0231h and
  // Digit(0) is 0B30h. `d` must be 0-9.
  return static_cast<pc::KeyCode>(((d == 0 ? 0x0B : d + 1) << 8) | ('0' + d));
}

// The keys that end the text; a non-expert's list ends after F10.
constexpr std::array<pc::KeyCode, 9> kTextExitKeys = {
    key::kEsc, Digit(1), key::F(1), Digit(2), key::F(2), Digit(0), key::F(10), Digit(3), key::F(3)};
// Counts Esc, 1, F1, 2, F2, 0 and F10; the expert keys must therefore stay at the end of the
// array.
constexpr std::size_t kNonExpertExitKeys = 7;

}  // namespace

pc::KeyCode ShowLuscherText(const LuscherBlank& blank) {
  CommentLines lines;
  if (BuildLuscherComments(blank, lines) == 0) {
    // No lines means the bank could not be opened; Esc then makes the menu leave the window.
    return key::kEsc;
  }
  std::span<const pc::KeyCode> exitKeys(kTextExitKeys);
  // The array has no closing 0, so the length of the span is what ends the key list.
  return ShowCommentText(lines, IsExpert() ? exitKeys : exitKeys.first(kNonExpertExitKeys));
}

void ShowChoiceCode(const LuscherBlank& blank) {
  PutText(10, 15, 0, scheme.viewerFrame, "Строка кода выбора :"_cp);
  PutText(10, 36, 0, scheme.viewerText, FormatChoiceCode(blank));
}

int BuildLuscherComments(const LuscherBlank& blank, CommentLines& lines) {
  return BuildFromBank(settings.lusTextPath, kLuscherBank,
                       "Ошибка при открытии файла текстов (LUSCOMM.MBT)."_cp, lines,
                       [&](TextBank& bank) { AddLuscherComments(blank, bank, IsExpert(), lines); });
}

void PrintLuscherReport(const LuscherBlank& blank) {
  std::optional<ReportOutput> out = OpenReportOutput(
      "lusprn.txt", ReportTitle(TestKind::kLuscher, blank.fullName, blank.fillDate));
  if (!out) {
    return;
  }
  CommentLines lines;
  // A bank that fails to open leaves `lines` empty, and the report is still written.
  BuildLuscherComments(blank, lines);
  WriteLuscherReport(out->report, blank, lines, IsExpert());
  CloseReportOutput(std::move(*out));
}

void ShowLuscherResults(const LuscherBlank& blank) {
  // Saved before the frame is drawn, since the frame, digit row and hint overwrite the rows
  // restored at the end.
  SavedRect saved = SaveRect(0, 0, 24, 79);
  DrawResultsFrame({"Текст "_cp, "Печать"_cp, IsExpert() ? "ЧислЗн"_cp : "", "", "", "", "", "", "",
                    "Выход "_cp});
  PutRespondentRows("Результаты теста ЛЮШЕРА."_cp, blank.fullName, blank.birthDate, blank.fillDate);
  RunResultsMenu({[&] { return ShowLuscherText(blank); }, [&] { PrintLuscherReport(blank); },
                  [&](int) { ShowChoiceCode(blank); }, 3});
  RestoreRect(std::move(saved), 0, 0, 24, 79);
}

}  // namespace zor
