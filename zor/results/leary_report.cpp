#include "zor/results/leary_report.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/base/cp866.h"
#include "zor/results/comment_lines.h"
#include "zor/results/leary_results.h"
#include "zor/results/leary_tables.h"
#include "zor/results/results_window.h"
#include "zor/settings/settings.h"

namespace zor {

namespace {

void WriteNumbersPage(ReportOutput& out, const LearyScores& s) {
  WriteLearyPageHeader(out, 1, s);
  WriteLine(out, "     Числовые характеристики."_cp);
  WriteLine(out, "         По секторам                │SS│"_cp);
  for (int i = 0; i < kLearySectors; ++i) {
    WriteLine(out, "  " + CountLine(SectorLabel(i), s.sectorCounts[i]) + "  ");
  }
  WriteLine(out);
  WriteLine(out, "         По октантам                 │SS│"_cp);
  for (int k = 0; k < kLearyOctants; ++k) {
    bool marked = k == s.pointOctant;
    WriteLine(out, (marked ? "> " : "  ") + CountLine(OctantLabel(k), s.octantSums[k]) +
                       (marked ? " <" : "  "));
  }
  WriteLine(out);
  WriteLine(out, "   Помечен октант с точкой T"_cp);
  WriteLine(out, "    " + std::string(AdaptiveFormLabel(s.adaptiveLevel)));
  WriteLine(out);
  WriteLine(out, "═══════ Характеристики : ════"_cp);
  WriteLine(out, "    Числен.│Нормир.│"_cp);
  for (int i = 0; i < kIndexLines; ++i) {
    WriteLine(out, IndexLine(s, i));
  }
  WriteFormFeed(out);
}

}  // namespace

void WriteLearyPageHeader(ReportOutput& out, int page, const LearyScores& s) {
  WriteLine(out, FormatLine(
                     "                                                     Страница номер : %3i"_cp,
                     page));
  WriteLine(out);
  WriteLine(out, FormatLine("             Фамилия И.О. кто   : %40.40s"_cp, s.raterName));
  WriteLine(out, FormatLine("             Фамилия И.О. о ком : %40.40s"_cp, s.ratedName));
  WriteLine(out, "                     " + std::string(RatingKindText(s.ratingKind)));
  WriteLine(out, FormatLine("    День рождения : %8.8s   Дата анкетирования : %8.8s"_cp,
                            s.birthDate, s.fillDate));
  WriteLine(out);
}

void WriteLearyReport(ReportOutput& out, const LearyScores& scores, CommentLines& lines,
                      bool expert) {
  int page = 1;
  if (expert) {
    WriteNumbersPage(out, scores);
    page = 2;
  }
  WriteLine(out);
  WriteLearyPageHeader(out, page, scores);
  WriteLine(out, kTextPageTitle);
  WriteLine(out);
  WriteCommentPages(out, lines, page,
                    [&scores](ReportOutput& o, int p) { WriteLearyPageHeader(o, p, scores); });
}

void PrintLearyReport(const LearyScores& scores) {
  std::optional<ReportOutput> out =
      OpenReportOutput("lyrprn.txt", ReportTitle("Тест ЛИРИ"_cp, scores.ratedName));
  if (!out) {
    return;
  }
  CommentLines lines;
  BuildLearyComments(scores.pointOctant, lines);
  WriteLearyReport(*out, scores, lines, IsExpert());
  CloseReportOutput(std::move(*out));
}

}  // namespace zor
