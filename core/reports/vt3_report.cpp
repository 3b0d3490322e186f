/*
 * Composes the printed result of a run: the date, the respondent, a map of the two main scores and
 * a line with all three. The map's fixed words and axes are laid into a character grid at compile
 * time, and MapCellAt draws the run's lines over that grid one cell at a time. Texts are CP866,
 * one byte to a character, so a byte index is also a column. The scores are taken from the run as
 * they stand; the answers are not looked at.
 */
#include "core/reports/vt3_report.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "core/scoring/vt3_scoring.h"
#include "platform/base/cp866.h"

namespace vt3 {

namespace {

constexpr int kAxis = 12;  // both axes cross at x = 12, y = 12

// Each name is padded to 10 characters and each weekday below to 15, so the date line keeps its
// length.
constexpr std::string_view kMonths[] = {
    " января   "_cp, " февраля  "_cp, " марта    "_cp, " апреля   "_cp,
    " мая      "_cp, " июня     "_cp, " июля     "_cp, " августа  "_cp,
    " сентября "_cp, " октября  "_cp, " ноября   "_cp, " декабря  "_cp,
};
constexpr std::string_view kWeekdays[] = {
    "   Воскресенье "_cp, "   Понедельник "_cp, "   Вторник     "_cp, "   Среда       "_cp,
    "   Четверг     "_cp, "   Пятница     "_cp, "   Суббота     "_cp,
};

// Rows and columns count from 1, as on the printed map.
struct Placement {
  int row, column;
  std::string_view text;
};

// 25 characters set at column 22, one for each x from 0 to 24, with a mark at every sixth; the
// fifth of a row's length thus falls on a scale step, and x = 12 is column 34.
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

using Grid = std::array<std::array<char, kMapColumns>, kMapRows>;

// Since kGrid is constexpr, a text placed outside the map stops the build instead of writing past
// the array.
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

// Takes the ends in either order, both included, as a score may lie on either side of the axis.
bool Between(int v, int a, int b) {
  return (v >= a && v <= b) || (v >= b && v <= a);
}

// "Е = 13(средний)": the label, the unrounded score in 3 characters and its level word.
void AppendIndicator(std::string& line, std::string_view label, Scale scale, int score,
                     std::uint8_t sex, bool compact) {
  char number[8];
  std::snprintf(number, sizeof number, "%3d", score);
  std::string_view word = LevelWord(LevelOf(scale, score, sex));
  // Takes off one trailing blank at most, so that the comma follows the word directly.
  if (compact && word.ends_with(' ')) word.remove_suffix(1);
  line.append(label).append(number).append(word);
}

}  // namespace

// Row and column must lie within the map, counted from 1, as they index the grid unchecked. Scores
// of 17 and 6 give dots in row 15, columns 35-40, and colons in column 40, rows 13-14; the axes'
// own characters stay where the lines meet them.
MapCell MapCellAt(const EysenckScores& scores, int row, int column) {
  // Rounds an odd score up to the next even one: 13 becomes 14, 12 stays 12.
  const int e = 2 * ((scores.extraversion + 1) / 2);
  const int n = scores.neuroticism;
  // A row is two points of neuroticism and a column one of extraversion: row 12 is y = 12, row 18
  // is y = 0.
  const int y = 36 - 2 * row;
  const int x = column - 22;
  const char g = kGrid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  MapCell cell{g, false};
  // Printed characters win over the lines, except when a score is 12: its line then runs along an
  // axis and could not be seen unless it replaced the axis characters.
  if (g != ' ' && e != kAxis && n != kAxis) return cell;
  // Tested before the column, so the corner where both lines meet gets a dot.
  if (y == n) {
    cell.mark = Between(x, kAxis, e);
    if (cell.mark) cell.ch = static_cast<char>("∙"_cp[0]);
  } else if (x == e) {
    cell.mark = Between(y, kAxis, n);
    if (cell.mark) cell.ch = ':';
  }
  return cell;
}

std::string IndicatorLine(const EysenckScores& scores, std::uint8_t sex, bool compact) {
  std::string line(compact ? "Показатели: "_cp : "       Показатели : "_cp);
  // Passes the score as counted, so 17 is shown here although the map draws it at 18.
  AppendIndicator(line, "Е ="_cp, Scale::kExtraversion, scores.extraversion, sex, compact);
  AppendIndicator(line, ", Н ="_cp, Scale::kNeuroticism, scores.neuroticism, sex, compact);
  AppendIndicator(line, ", Д ="_cp, Scale::kLie, scores.lie, sex, compact);
  return line;
}

std::string FormatDateTime(const pc::DateTime& at) {
  char day[8], year[8], time[16];
  std::snprintf(day, sizeof day, "%2d", at.day);
  std::snprintf(year, sizeof year, "%4d", at.year);
  // Pads with blanks, not zeros: five past nine and seven seconds is " 9: 5: 7".
  std::snprintf(time, sizeof time, "%2d:%2d:%2d", at.hour, at.minute, at.second);
  std::string text = day;
  // Months count from 1 and weekdays from 0 for Sunday; neither is checked before it is used as an
  // index.
  text += kMonths[at.month - 1];
  text += year;
  text += " г. "_cp;
  text += kWeekdays[at.weekday];
  text += time;
  // An ordinary date comes to 43 characters, so the cut touches only oversized values.
  return text.substr(0, 50);
}

std::string Vt3ReportText(const TestRun& run, const pc::DateTime& at) {
  const RespondentData& r = run.respondent;
  std::string text = "    " + FormatDateTime(at) + std::string("  методика ТЕСТ АЙЗЕНКА "_cp);
  text += "\r\n\r\n        " + r.surname + " " + r.firstName + " " + r.patronymic + "\r\n";
  text += std::string("        Место работы, учебы :"_cp) + r.workplace + "\r\n";
  char year[8];
  // The year is stored less 1900: 91 prints as 1991.
  std::snprintf(year, sizeof year, "%4d", r.birthYear + 1900);
  text += std::string("        Год рождения : "_cp) + year + "\r\n\r\n\r\n\r\n";
  text += std::string("   КАРТА АЙЗЕНКА"_cp) + "\r\n";
  for (int row = 1; row <= kMapRows; ++row) {
    text += "     ";
    for (int column = 1; column <= kMapColumns; ++column) {
      text += MapCellAt(run.scores, row, column).ch;
    }
    text += "\r\n";
  }
  // The text ends without a line end.
  return text + IndicatorLine(run.scores, r.respondentSex, false);
}

void WriteVt3Report(zor::ReportStream& out, const TestRun& run, const pc::DateTime& at) {
  const std::string text = Vt3ReportText(run, at);
  // The text goes out in one piece with its own line ends; no printer set-up or form feed is added
  // here.
  std::fwrite(text.data(), 1, text.size(), out.file);
}

}  // namespace vt3
