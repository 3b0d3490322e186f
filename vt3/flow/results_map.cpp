/*
 * Draws the Eysenck map with its line of indicators, and shows the two result pages on the screen.
 * DrawEysenckMap writes through a TextOutput, so the same code serves the screen, when no file is
 * set, and a printed or saved report. ShowResults puts up the map, waits for a key or click, then
 * puts up the temperament table, which goes straight to the console, and waits again.
 */
#include "vt3/flow/results_map.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/reports/vt3_report.h"
#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "vt3/flow/questionnaire.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr int kLightGrey = 7, kWhite = 15, kYellow = 14;

// The longest line of indicators the screen takes in full wording: 79 characters pass, 80 switch
// to the short form.
constexpr std::size_t kScreenLineLimit = 79;

// The colour serves both halves; the bar between them stays white.
struct TableLine {
  std::string_view left, right;
  int colour;
};

constexpr TableLine kTemperaments[] = {
    {" ТРУДНО НА ЧЕМ-ТО СОСРЕДОТОЧИТЬСЯ,"_cp, "   ДЕЙСТВИЯ ПОРЫВИСТЫ, СИЛЫ БЬЮТ"_cp, kLightGrey},
    {" ЛЕГКО РАНИМ, ТЯЖЕЛО ПЕРЕЖИВАЕТ"_cp, "   КЛЮЧОМ, НО БЫСТРО ИССЯКАЮТ."_cp, kLightGrey},
    {" НЕУДАЧИ. ГЛУБОКО ЧУВСТВУЕТ, НО"_cp, "   ВСПЫЛЬЧИВ, НЕТЕРПЕЛИВ, ПРЯМОЛИНЕЕН,"_cp, kLightGrey},
    {" ВНЕШНЕ СДЕРЖАН. БЫСТРО УСТАЁТ,"_cp, "   НАСТРОЕНИЕ МЕНЯЕТСЯ РЕЗКО."_cp, kLightGrey},
    {" ДОРОЖИТ ПРИВЫЧНОЙ ОБСТАНОВКОЙ"_cp, "   ЗА ДЕЛО БЕРЁТСЯ СО СТРАСТЬЮ,"_cp, kLightGrey},
    {" И УЗКИМ КРУГОМ БЛИЗКИХ ЛЮДЕЙ."_cp, "   ЛЮБИТ ТРУДНОСТИ И СОПЕРНИЧЕСТВО,"_cp, kLightGrey},
    {{}, "   ЛЕГКО ВСТУПАЕТ В СПОР."_cp, kLightGrey},
    {{}, {}, kLightGrey},
    {"                 меланхолик           "_cp, "       холерик"_cp, kYellow},
    {"          слабый, инертный            "_cp, "   неуравновешенный, сильный, подвижный"_cp,
     kYellow},
    {{}, {}, kWhite},  // the cross line
    {"  уравновешенный, сильный, инертный   "_cp, "  уравновешенный, сильный, подвижный"_cp,
     kYellow},
    {"                 флегматик            "_cp, "       сангвиник"_cp, kYellow},
    {{}, {}, kLightGrey},
    {" НОВЫЕ ФОРМЫ ПОВЕДЕНИЯ УСВАИВАЕТ"_cp, "   БЫСТРО ПРИСПОСАБЛИВАЕТСЯ К"_cp, kLightGrey},
    {" МЕДЛЕННО, ЗАТО НАДОЛГО. СПОКОЕН,"_cp, "   НОВЫМ УСЛОВИЯМ, ЛЕГКО СХОДИТСЯ"_cp, kLightGrey},
    {" РОВЕН, НЕТОРОПЛИВ, НАСТРОЕНИЕ"_cp, "   С ЛЮДЬМИ. ЖИВОЙ, ПОДВИЖНЫЙ,"_cp, kLightGrey},
    {" УСТОЙЧИВО. ЧУВСТВА ПРОЯВЛЯЕТ"_cp, "   ЖИЗНЕРАДОСТНЫЙ, ОТЗЫВЧИВЫЙ."_cp, kLightGrey},
    {" СКУПО. В РАБОТЕ УПОРЕН И"_cp, "   ЧУВСТВА ВСПЫХИВАЮТ ЛЕГКО И ТАК ЖЕ"_cp, kLightGrey},
    {" ОСНОВАТЕЛЕН, ПУСТЫХ СЛОВ НЕ ЛЮБИТ."_cp, "   ЛЕГКО СМЕНЯЮТСЯ. ОХОТНО БЕРЁТСЯ"_cp, kLightGrey},
    {{}, "   ЗА НОВОЕ, НО ОДНООБРАЗНАЯ РАБОТА"_cp, kLightGrey},
    {{}, "   ЕГО БЫСТРО УТОМЛЯЕТ."_cp, kLightGrey},
};
// Counted from 1. It must stay the position of the empty row between the upper and the lower pair
// of types; a row added above moves it.
constexpr int kCrossLine = 11;

}  // namespace

void DrawEysenckMap(TextOutput& out, const EysenckScores& scores, std::uint8_t sex) {
  Put(out, "   КАРТА АЙЗЕНКА"_cp);
  LineEnd(out);
  for (int r = 1; r <= kMapRows; ++r) {
    Put(out, "     ");
    Colour(out, kLightGrey);
    for (int c = 1; c <= kMapColumns; ++c) {
      const MapCell cell = MapCellAt(scores, r, c);
      Colour(out, cell.mark ? kWhite : kLightGrey);
      Put(out, std::string_view(&cell.ch, 1));
    }
    LineEnd(out);
  }
  Colour(out, kYellow);
  // The full wording is tried first. Only on the screen, where out.file is null, is a line too
  // long replaced by the short form; a file keeps the full one.
  std::string line = IndicatorLine(scores, sex, false);
  if (out.file == nullptr && line.size() > kScreenLineLimit) {
    line = IndicatorLine(scores, sex, true);
  }
  Put(out, line);
}

void ShowResults(const TestRun& run) {
  pc::con::ClrScr();
  FocusAt(1, 1);  // a reader reads each page from its top
  pc::con::SetTextColour(kYellow);
  TextOutput screen;
  DrawEysenckMap(screen, run.scores, run.respondent.respondentSex);
  ShowCornerTag(CornerTag::kOutput);
  pc::con::SetTextColour(kLightGrey);
  WaitKeyOrClick();
  pc::con::ClrScr();
  FocusAt(1, 1);
  ShowTemperamentTable();
  ShowCornerTag(CornerTag::kOutput);
  WaitKeyOrClick();
}

void ShowTemperamentTable() {
  pc::con::WriteLn();
  pc::con::WriteLn();
  int number = 1;
  for (const TableLine& line : kTemperaments) {
    if (number++ == kCrossLine) {
      pc::con::SetTextColour(kWhite);
      std::string cross = " ";
      // One blank and 37 dashes make 38 characters, so the cross falls in column 39, in line with
      // the bar that follows the padded left half.
      for (int i = 0; i < 37; ++i) cross += "─"_cp;
      cross += "┼"_cp;
      for (int i = 0; i < 39; ++i) cross += "─"_cp;
      pc::con::WriteLn(cross);
      continue;
    }
    std::string left(line.left);
    // Pads with blanks, and would cut a longer text; in CP866 a character is one byte, so 38 bytes
    // are 38 columns.
    left.resize(38, ' ');
    pc::con::SetTextColour(line.colour);
    pc::con::Write(left);
    pc::con::SetTextColour(kWhite);
    pc::con::Write("│"_cp);
    pc::con::SetTextColour(line.colour);
    pc::con::WriteLn(line.right);
  }
}

}  // namespace vt3
