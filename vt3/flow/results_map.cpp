#include "vt3/flow/results_map.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/scoring/vt3_scoring.h"
#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "vt3/flow/questionnaire.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr int kGridRows = 23;
constexpr int kGridColumns = 70;
constexpr int kAxis = 12;  // both axes cross at x = 12, y = 12
constexpr int kLightGrey = 7, kWhite = 15, kYellow = 14;

struct Placement {
  int row, column;
  std::string_view text;
};

constexpr std::string_view kAxisRow = "■─────■─────■─────■─────■"_cp;
constexpr std::string_view kShortRule = "───────────"_cp;
constexpr std::string_view kLongRule = "────────────"_cp;

constexpr Placement kMapTexts[] = {
    {1, 28, "НЕСТАБИЛЬНОСТЬ"_cp},
    {2, 28, "───────────────"_cp},
    {3, 22, "УГРЮМЫЙ"_cp},
    {3, 41, "ОБИДЧИВЫЙ"_cp},
    {4, 18, "ТРЕВОЖНЫЙ"_cp},
    {4, 43, "НЕСПОКОЙНЫЙ"_cp},
    {5, 14, "РИГИДНЫЙ"_cp},
    {5, 47, "АГРЕССИВНЫЙ"_cp},
    {6, 12, "ТРЕЗВЫЙ"_cp},
    {6, 34, "■"_cp},
    {6, 50, "ВОЗБУДИМЫЙ"_cp},
    {7, 4, "ПЕССИМИСТИЧНЫЙ"_cp},
    {7, 34, "│"_cp},
    {7, 51, "ПЕРЕМЕНЧИВЫЙ"_cp},
    {8, 8, "ЗАМКНУТЫЙ"_cp},
    {8, 34, "│"_cp},
    {8, 52, "ИМПУЛЬСИВНЫЙ"_cp},
    {9, 3, "НЕОБЩИТЕЛЬНЫЙ"_cp},
    {9, 34, "■"_cp},
    {9, 53, "ОПТИМИСТИЧНЫЙ"_cp},
    {10, 11, "ТИХИЙ"_cp},
    {10, 34, "│"_cp},
    {10, 53, "АКТИВНЫЙ"_cp},
    {11, 5, kShortRule},
    {11, 34, "│"_cp},
    {11, 53, kLongRule},
    {12, 1, "◄───ИНТРОВЕРСИЯ"_cp},
    {12, 22, kAxisRow},
    {12, 53, "ЭКСТРАВЕРСИЯ───►"_cp},
    {13, 5, kShortRule},
    {13, 34, "│"_cp},
    {13, 53, kLongRule},
    {14, 7, "ПАССИВНЫЙ"_cp},
    {14, 34, "│"_cp},
    {14, 53, "ОБЩИТЕЛЬНЫЙ"_cp},
    {15, 6, "ОСТОРОЖНЫЙ"_cp},
    {15, 34, "■"_cp},
    {15, 53, "ОТКРЫТЫЙ"_cp},
    {16, 3, "РАССУДИТЕЛЬНЫЙ"_cp},
    {16, 34, "│"_cp},
    {16, 52, "РАЗГОВОРЧИВЫЙ"_cp},
    {17, 12, "МИРНЫЙ"_cp},
    {17, 34, "│"_cp},
    {17, 51, "ДОСТУПНЫЙ"_cp},
    {18, 9, "СДЕРЖАННЫЙ"_cp},
    {18, 34, "■"_cp},
    {18, 50, "БЕСПЕЧНЫЙ"_cp},
    {19, 14, "НАДЕЖНЫЙ"_cp},
    {19, 47, "ЖИВОЙ"_cp},
    {20, 19, "РОВНЫЙ"_cp},
    {20, 44, "БЕЗЗАБОТНЫЙ"_cp},
    {21, 20, "СПОКОЙНЫЙ"_cp},
    {21, 40, "ЛИДЕР"_cp},
    {22, 28, "────────────"_cp},
    {23, 28, "СТАБИЛЬНОСТЬ"_cp},
};

using Grid = std::array<std::array<char, kGridColumns>, kGridRows>;

constexpr Grid BuildGrid() {
  Grid grid{};
  for (auto& row : grid) row.fill(' ');
  for (const Placement& p : kMapTexts) {
    for (std::size_t i = 0; i < p.text.size(); ++i) {
      grid[static_cast<std::size_t>(p.row - 1)][static_cast<std::size_t>(p.column - 1) + i] =
          p.text[i];
    }
  }
  return grid;
}

constexpr Grid kGrid = BuildGrid();

bool Between(int v, int a, int b) {
  return (v >= a && v <= b) || (v >= b && v <= a);
}

void PutChar(TextOutput& out, char ch) {
  Put(out, std::string_view(&ch, 1));
}

// "Е = 13(средний)": the label, the unrounded score in 3 characters and its level word.
void AppendIndicator(std::string& line, std::string_view label, Scale scale, int score,
                     std::uint8_t sex, bool compact) {
  char number[8];
  std::snprintf(number, sizeof number, "%3d", score);
  std::string_view word = LevelWord(LevelOf(scale, score, sex));
  if (compact && word.ends_with(' ')) word.remove_suffix(1);
  line.append(label).append(number).append(word);
}

// The "Показатели" line; the compact form drops the blanks that only pad it, so that it
// fits the 79 columns a screen row can take without scrolling.
std::string IndicatorLine(const EysenckScores& scores, std::uint8_t sex, bool compact) {
  std::string line(compact ? "Показатели: "_cp : "       Показатели : "_cp);
  AppendIndicator(line, "Е ="_cp, Scale::kExtraversion, scores.extraversion, sex, compact);
  AppendIndicator(line, ", Н ="_cp, Scale::kNeuroticism, scores.neuroticism, sex, compact);
  AppendIndicator(line, ", Д ="_cp, Scale::kLie, scores.lie, sex, compact);
  return line;
}

constexpr std::size_t kScreenLineLimit = 79;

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
constexpr int kCrossLine = 11;

}  // namespace

void DrawEysenckMap(TextOutput& out, const EysenckScores& scores, std::uint8_t sex) {
  const int e = 2 * ((scores.extraversion + 1) / 2);
  const int n = scores.neuroticism;
  Put(out, "   КАРТА АЙЗЕНКА"_cp);
  LineEnd(out);
  for (int r = 1; r <= kGridRows; ++r) {
    Put(out, "     ");
    Colour(out, kLightGrey);
    const int y = 36 - 2 * r;
    for (int c = 1; c <= kGridColumns; ++c) {
      const int x = c - 22;
      const char g = kGrid[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
      char ch = g;
      bool mark = false;
      if (g != ' ' && e != kAxis && n != kAxis) {
        ch = g;
      } else if (y == n) {
        mark = Between(x, kAxis, e);
        if (mark) ch = static_cast<char>("∙"_cp[0]);
      } else if (x == e) {
        mark = Between(y, kAxis, n);
        if (mark) ch = ':';
      }
      Colour(out, mark ? kWhite : kLightGrey);
      PutChar(out, ch);
    }
    LineEnd(out);
  }
  Colour(out, kYellow);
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
      for (int i = 0; i < 37; ++i) cross += "─"_cp;
      cross += "┼"_cp;
      for (int i = 0; i < 39; ++i) cross += "─"_cp;
      pc::con::WriteLn(cross);
      continue;
    }
    std::string left(line.left);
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
