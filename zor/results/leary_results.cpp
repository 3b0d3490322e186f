/*
 * Runs the Leary results window, whose menu leads to the comment text, the report and, for an
 * expert, one screen of numbers. ShowLearyResults completes the scores and saves the screen before
 * RunLearyResultsWindow draws over it. The text screen and the report both get their lines from
 * BuildLearyComments, using the octant stored in the scores.
 */
#include "zor/results/leary_results.h"

#include <array>
#include <utility>

#include "core/banks/text_bank.h"
#include "core/reports/leary_report.h"
#include "core/scoring/leary_scoring.h"
#include "core/scoring/leary_tables.h"
#include "platform/base/cp866.h"
#include "zor/results/comment_lines.h"
#include "zor/results/leary_report.h"
#include "zor/results/results_window.h"
#include "zor/settings/settings.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

namespace key = pc::key;

// From column 26 this fills columns 26-61, leaving column 62 free before the rating kind at 63.
constexpr int kRaterWidth = 36;

// The viewer's exit keys; a non-expert's list ends after F10.
std::array<pc::KeyCode, 10> TextExitKeys() {
  std::array<pc::KeyCode, 10> keys{
      key::kEsc,       key::Ascii('1'), key::F(1),       key::Ascii('2'), key::F(2),
      key::Ascii('0'), key::F(10),      key::Ascii('3'), key::F(3),       0};
  if (!IsExpert()) {
    // Index 7 holds the '3' key, so a 0 there ends the list before both '3' and F3 while the array
    // keeps its size.
    keys[7] = 0;
  }
  return keys;
}

void DrawWindow(const LearyScores& s) {
  DrawResultsFrame({"Текст "_cp,
                    "Печать"_cp,
                    IsExpert() ? "ЧислЗн"_cp : std::string_view{},
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    "Выход "_cp});
  PutText(0, 29, 0, scheme.title, " Результаты теста ЛИРИ "_cp);
  PutText(1, 5, 0, scheme.viewerFrame, "Фамилия И.О. кто   :"_cp);
  PutText(1, 26, kRaterWidth, scheme.viewerText, s.raterName);
  PutText(1, 63, 0, scheme.viewerText, RatingKindText(s.ratingKind));
  PutText(2, 5, 0, scheme.viewerFrame, "Фамилия И.О. о ком :"_cp);
  PutText(2, 26, 0, scheme.viewerText, s.ratedName);
  PutText(3, 10, 0, scheme.viewerFrame, "День рождения :"_cp);
  PutText(3, 26, 0, scheme.viewerText, s.birthDate);
  PutText(3, 40, 0, scheme.viewerFrame, "Дата анкетирования :"_cp);
  PutText(3, 61, 0, scheme.viewerText, s.fillDate);
}

}  // namespace

// The scores are taken by value, so completing them works on this function's own copy.
void ShowLearyResults(LearyScores scores) {
  CompleteLearyScores(scores);
  SavedRect whole = SaveRect(0, 0, 24, 79);
  RunLearyResultsWindow(scores);
  RestoreRect(std::move(whole), 0, 0, 24, 79);
}

void RunLearyResultsWindow(const LearyScores& scores) {
  DrawWindow(scores);
  // The entry number is ignored because 3 is the only numbers screen; the lambdas borrow `scores`,
  // which outlives the menu loop.
  RunResultsMenu({[&] { return ShowLearyText(scores); }, [&] { PrintLearyReport(scores); },
                  [&](int) { ShowLearyNumbers(scores); }, 3});
}

pc::KeyCode ShowLearyText(const LearyScores& scores) {
  CommentLines lines;
  if (BuildLearyComments(scores.pointOctant, lines) == 0) {
    // The menu takes Esc as leaving, so when no text can be built the whole window closes, even on
    // its first entry.
    return key::kEsc;
  }
  std::array<pc::KeyCode, 10> keys = TextExitKeys();
  return ShowCommentText(lines, keys);
}

// Sectors go down the left half from column 1; octants, notes and indices share the right half
// from column 40. Both lists start at row 6 under their headings.
void ShowLearyNumbers(const LearyScores& s) {
  PutText(4, 25, 0, scheme.screen, "  Числовые характеристики.  "_cp);
  PutText(5, 1, 0, scheme.viewerFrame, "         По секторам              │SS│"_cp);
  PutText(5, 40, 0, scheme.viewerFrame, "         По октантам               │SS│"_cp);
  for (int i = 0; i < kLearySectors; ++i) {
    PutText(6 + i, 1, 0, scheme.viewerFrame, CountLine(SectorLabel(i), s.sectorCounts[i]));
  }
  for (int k = 0; k < kLearyOctants; ++k) {
    // The octant holding point T is marked by colour alone, which is what the note on row 14
    // refers to.
    PutText(6 + k, 40, 0, k == s.pointOctant ? scheme.viewerText : scheme.viewerFrame,
            CountLine(OctantLabel(k), s.octantSums[k]));
  }
  PutText(14, 43, 0, scheme.viewerFrame, "Помечен октант с точкой T"_cp);
  PutText(15, 45, 0, scheme.viewerText, AdaptiveFormLabel(s.adaptiveLevel));
  PutText(16, 40, 0, scheme.viewerFrame, "═══════ Характеристики : ════"_cp);
  PutText(17, 45, 0, scheme.viewerFrame, "    Числен.│Нормир.│"_cp);
  for (int i = 0; i < kIndexLines; ++i) {
    // The work area ends at row 21, so from row 18 there is room for four index lines at most.
    PutText(18 + i, 45, 0, scheme.viewerText, IndexLine(s, i));
  }
}

int BuildLearyComments(int octant, CommentLines& lines) {
  return BuildFromBank(settings.lyrTextPath, kLearyBank,
                       "Ошибка при открытии файла текстов (LYRCOMM.MBT)."_cp, lines,
                       [&](TextBank& bank) { AddLearyComments(octant, bank, IsExpert(), lines); });
}

}  // namespace zor
