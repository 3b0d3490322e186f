/*
 * Turns a Leary result into lines and pages. AddLearyComments reads the text on one octant into a
 * comment list, and WriteLearyReport later pages that list out and empties it, so the comments
 * must be added before each report. At the expert level a page of counts and indices goes first,
 * and the text pages are then numbered from 2. The page header is handed on as a callback, so that
 * continuation pages repeat it under their own number.
 */
#include "core/reports/leary_report.h"

#include "core/scoring/leary_tables.h"
#include "platform/base/cp866.h"

namespace zor {

namespace {

constexpr int kLearyComments = 8;

void WriteNumbersPage(ReportStream& out, const LearyScores& s) {
  WriteLearyPageHeader(out, 1, s);
  WriteLine(out, "     Числовые характеристики."_cp);
  WriteLine(out, "         По секторам                │SS│"_cp);
  for (int i = 0; i < kLearySectors; ++i) {
    WriteLine(out, "  " + CountLine(SectorLabel(i), s.sectorCounts[i]) + "  ");
  }
  WriteLine(out);
  WriteLine(out, "         По октантам                 │SS│"_cp);
  for (int k = 0; k < kLearyOctants; ++k) {
    // The other rows get two blanks on each side in place of the marks, which keeps the columns in
    // line.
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

std::string_view RatingKindText(char ratingKind) {
  // Any character but '0' counts as a rating of the ideal.
  return ratingKind == '0' ? "Реальная оценка"_cp : "Оценка идеала  "_cp;
}

std::string CountLine(std::string_view label, int count) {
  // The label is copied because %s needs a terminating zero, which a string_view does not promise.
  // A count of 7 takes two places, as " 7".
  return FormatLine("%s│%2u│"_cp, std::string(label).c_str(), static_cast<unsigned>(count));
}

std::string IndexLine(const LearyScores& s, int which) {
  switch (which) {
    case 0:
      return FormatLine("DOM= %4i  │  %4i │"_cp, s.dominance, s.normDominance);
    case 1:
      return FormatLine("LOV= %4i  │  %4i │"_cp, s.love, s.normLove);
    case 2:
      return FormatLine("AIN= %4i  │   --  │"_cp, s.meanIntensity);
    // Every index but 0-2 ends here, so a further line needs its own case as well as a larger
    // kIndexLines.
    default:
      return FormatLine("NIC= %4i  │   --  │"_cp, s.agreedCount);
  }
}

void AddLearyComments(int octant, TextBank& bank, bool expert, CommentLines& lines) {
  ReadIndex(bank, kLearyComments);
  AddCommentLine(lines, "");
  if (expert) {
    AddCommentLine(lines, FormatLine("  %s", std::string(OctantLabel(octant)).c_str()));
    AddCommentLine(lines, "");
  }
  AddCommentText(lines, bank, octant);
}

void WriteLearyPageHeader(ReportStream& out, int page, const LearyScores& s) {
  WriteLine(out, FormatLine(
                     "                                                     Страница номер : %3i"_cp,
                     page));
  WriteLine(out);
  // The width pads and the precision cuts: a short name is set to the right of 40 columns, a
  // longer one loses its end.
  WriteLine(out, FormatLine("             Фамилия И.О. кто   : %40.40s"_cp, s.raterName));
  WriteLine(out, FormatLine("             Фамилия И.О. о ком : %40.40s"_cp, s.ratedName));
  WriteLine(out, "                     " + std::string(RatingKindText(s.ratingKind)));
  WriteLine(out, FormatLine("    День рождения : %8.8s   Дата анкетирования : %8.8s"_cp,
                            s.birthDate, s.fillDate));
  WriteLine(out);
}

void WriteLearyReport(ReportStream& out, const LearyScores& scores, CommentLines& lines,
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
  // The page number moves on inside the call: 120 lines begun on page 2 break after 51 and 102 and
  // end on page 4.
  WriteCommentPages(out, lines, page,
                    [&scores](ReportStream& o, int p) { WriteLearyPageHeader(o, p, scores); });
}

}  // namespace zor
