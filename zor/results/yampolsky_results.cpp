/*
 * Shows a Yampolsky result as comment text and, for an expert, as four tables of its 25 scales.
 * ShowYampolskyResults computes the result once, and the text, tables and report all read that
 * same object. The tables are built from PutScale, in scale order for the overview and through
 * PutDescending for the rankings. A further table needs a label, exit keys, a place in kTables and
 * a higher last entry.
 */
#include "zor/results/yampolsky_results.h"

#include <span>
#include <utility>

#include "core/reports/report_stream.h"
#include "core/reports/yampolsky_report.h"
#include "core/scoring/yampolsky_tables.h"
#include "platform/base/cp866.h"
#include "zor/results/comment_lines.h"
#include "zor/results/results_window.h"
#include "zor/results/yampolsky_report.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

namespace key = pc::key;

// Fourteen characters wide, like a line from ScoreCell when its Z text takes four, so the column
// rules meet.
constexpr std::string_view kHeading = "│бал│ % │ Z  ║"_cp;

ResultLabels Labels() {
  // The labels not named here stay empty and show as blanks.
  ResultLabels labels{"Текст "_cp, "Печать"_cp};
  if (IsExpert()) {
    labels[2] = "Общее "_cp;
    labels[3] = "Ранг %"_cp;
    labels[4] = "Ранг Z"_cp;
    labels[5] = "РангZг"_cp;
  }
  labels[9] = "Выход "_cp;
  return labels;
}

void PutTableTitle(int col, std::string_view title) {
  PutText(4, col, 0, scheme.screen, title);
}

void PutHeading(int row, int col) {
  PutText(row, col, 0, scheme.viewerFrame, kHeading);
}

// `scale` indexes both the label table and the result's score arrays, so it must be a scale number
// and not a position in a ranking.
void PutScale(int row, int labelCol, int cellCol, const YampolskyResult& r, int scale) {
  PutText(row, labelCol, 0, scheme.viewerFrame,
          kYampolskyScaleTable[static_cast<std::size_t>(scale)].label);
  PutText(row, cellCol, 0, scheme.viewerText, ScoreCell(r, scale));
}

// Scales of a ranking from its end backwards, from `skip` entries before the end on, one per
// row from row 6.
void PutDescending(std::span<const std::int16_t> order, int skip, int count, int labelCol,
                   int cellCol, const YampolskyResult& r, int firstRow = 6) {
  for (int i = 0; i < count; ++i) {
    // The rankings are read from the back. With 25 entries and a skip of 13, the first row takes
    // index 11 and the twelfth takes index 0. `skip + count` must not exceed the size, or the
    // index would go below zero.
    int at = static_cast<int>(order.size()) - 1 - skip - i;
    PutScale(firstRow + i, labelCol, cellCol, r, order[static_cast<std::size_t>(at)]);
  }
}

void ShowRanked(std::string_view title, std::span<const std::int16_t> order,
                const YampolskyResult& r) {
  PutTableTitle(20, title);
  PutHeading(5, 24);
  // Thirteen scales on the left and the remaining twelve on the right make up the 25; the second
  // call skips the thirteen already shown.
  PutDescending(order, 0, 13, 1, 24, r);
  PutHeading(5, 61);
  PutDescending(order, 13, 12, 39, 61, r);
}

// The table screens of the entries 3-6.
constexpr void (*kTables[])(const YampolskyResult&) = {ShowYampolskyOverview, ShowRankedByPercent,
                                                       ShowRankedByZ, ShowRankedByZGroups};

}  // namespace

std::string ScoreCell(const YampolskyResult& r, int scale) {
  return FormatLine("│%3i│%3i│%s║"_cp, r.rawScores[scale], r.percents[scale],
                    ZText(r.zScores[scale]).c_str());
}

pc::KeyCode ShowYampolskyText(const YampolskyResult& result) {
  const pc::KeyCode exitKeys[] = {
      key::kEsc,       key::Ascii('1'), key::F(1),       key::Ascii('2'), key::F(2),
      key::Ascii('0'), key::F(10),      key::Ascii('3'), key::F(3),       key::Ascii('4'),
      key::F(4),       key::Ascii('5'), key::F(5),       key::Ascii('6'), key::F(6),
  };
  // Covers Esc, 1, F1, 2, F2, 0 and F10, the keys a non-expert's menu acts on; the table keys must
  // come after them.
  constexpr std::size_t kNonExpertKeys = 7;
  CommentLines lines;
  if (BuildYampolskyComments(result, lines) == 0) {
    // Either a bank did not open or no comment applies; Esc closes the window in both cases.
    return key::kEsc;
  }
  std::span<const pc::KeyCode> keys(exitKeys);
  return ShowCommentText(lines, IsExpert() ? keys : keys.first(kNonExpertKeys));
}

// Scales 0-10 go on the left, 11-20 on the right and 21-24 in the middle below. The longest column
// ends at row 16, so the third heading fits on row 17 and its scales fill rows 18-21, the last of
// the work area.
void ShowYampolskyOverview(const YampolskyResult& r) {
  PutTableTitle(25, "Характеристики по порядку."_cp);
  PutHeading(5, 24);
  for (int s = 0; s <= 10; ++s) {
    PutScale(6 + s, 1, 24, r, s);
  }
  PutHeading(5, 61);
  for (int s = 11; s <= 20; ++s) {
    PutScale(6 + s - 11, 39, 61, r, s);
  }
  PutHeading(17, 49);
  for (int s = 21; s <= 24; ++s) {
    PutScale(18 + s - 21, 15, 49, r, s);
  }
}

void ShowRankedByPercent(const YampolskyResult& r) {
  ShowRanked("Характеристики ранжированные по процентам."_cp, r.orderByPercent, r);
}

void ShowRankedByZ(const YampolskyResult& r) {
  ShowRanked("Характеристики ранжированные по Z оценке."_cp, r.orderByZ, r);
}

// The three groups use the same places as in the overview, with 11, 10 and 4 rows. Each order must
// hold at least that many scales, as PutDescending does not check.
void ShowRankedByZGroups(const YampolskyResult& r) {
  PutTableTitle(10, "Характеристики ранжированные по Z оценке по группам."_cp);
  PutHeading(5, 24);
  PutDescending(r.orderLevel1, 0, 11, 1, 24, r);
  PutHeading(5, 61);
  PutDescending(r.orderLevel2, 0, 10, 39, 61, r);
  PutHeading(17, 49);
  PutDescending(r.orderLevel3, 0, 4, 15, 49, r, 18);
}

void ShowYampolskyResults(const YampolskyBlank& blank) {
  // Kept here for the whole run of the window, because the menu entries hold only references to
  // it.
  const YampolskyResult result = ComputeYampolskyResult(blank);
  SavedRect saved = SaveRect(0, 0, 24, 79);
  RunYampolskyResultsWindow(blank, result);
  RestoreRect(std::move(saved), 0, 0, 24, 79);
}

void RunYampolskyResultsWindow(const YampolskyBlank& blank, const YampolskyResult& result) {
  DrawResultsFrame(Labels());
  PutRespondentRows("Результаты теста ЯМПОЛЬСКОГО."_cp, blank.fullName, blank.birthDate,
                    blank.fillDate);
  RunResultsMenu({[&] { return ShowYampolskyText(result); },
                  [&] { PrintYampolskyReport(blank, result); },
                  [&](int entry) { kTables[entry - 3](result); }, 6});
}

}  // namespace zor
