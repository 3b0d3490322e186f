// Screens that scroll, for the painter's tests: a list of blanks framed over a menu whose left
// columns differ on its last rows, as zor's database menu has them, and a text viewer. Each
// scenario is the screens a user's keys bring, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/machine/backend.h"
#include "platform/terminal/terminal_screen.h"

namespace scrolltest {

// What an xterm-like terminal offers.
inline pc::term::Caps ScrollingCaps() {
  pc::term::Caps caps;
  caps.colours = 256;
  caps.scrollRegion = true;
  caps.lineUp = "\n";
  caps.lineDown = "\x1BM";
  caps.linesUp = true;
  caps.linesDown = true;
  return caps;
}

inline void Put(pc::Screen& s, int row, int col, std::string_view cp866, std::uint8_t attr) {
  for (std::size_t i = 0; i < cp866.size() && col + static_cast<int>(i) < pc::kCols; ++i) {
    s.cells[row][col + static_cast<int>(i)] = {static_cast<std::uint8_t>(cp866[i]), attr};
  }
}

inline void Fill(pc::Screen& s, int row, int from, int to, char ch, std::uint8_t attr) {
  for (int c = from; c <= to; ++c) {
    s.cells[row][c] = {static_cast<std::uint8_t>(ch), attr};
  }
}

// A name, dates and sex that differ from entry to entry in most of their cells.
inline std::string Entry(int i) {
  static const std::string_view kFamily[] = {"Петрова"_cp,   "Иванов"_cp,  "Сидоренко"_cp,
                                             "Кузнецова"_cp, "Смирнов"_cp, "Лебедева"_cp,
                                             "Морозов"_cp};
  static const std::string_view kGiven[] = {"Анна"_cp, "Олег"_cp, "Мария"_cp, "Сергей"_cp,
                                            "Ирина"_cp};
  static const std::string_view kFather[] = {"Ивановна"_cp, "Петрович"_cp, "Сергеевна"_cp};
  std::string name = " " + std::string(kFamily[i % 7]) + " " + std::string(kGiven[i % 5]) + " " +
                     std::string(kFather[i % 3]);
  name.resize(41, ' ');
  const std::string dates = std::to_string(10 + i % 18) + "." + std::to_string(10 + i % 3) + ".9" +
                            std::to_string(i % 10) + "\xB3" + std::to_string(11 + i % 17) + ".0" +
                            std::to_string(1 + i % 9) + ".26";
  return name + "\xB3" + dates + "\xB3 " + (i % 2 == 0 ? "m" : "w") + " ";
}

inline constexpr int kListTop = 11, kListBottom = 22, kListLeft = 16, kListRight = 78;

// The list of blanks with entry `first` on its top row and the bar on entry `cursor`.
inline pc::Screen ListScreen(int first, int cursor) {
  pc::Screen s;
  s.cursorShape = pc::CursorShape::kHidden;
  constexpr std::uint8_t kMenu = 0x71, kText = 0x1B, kBar = 0x30, kFrame = 0x1B;
  for (int r = 0; r < pc::kRows - 1; ++r) {
    Fill(s, r, 0, 79, ' ', kMenu);
    Put(s, r, 0, "║"_cp, kMenu);
    Put(s, r, 79, "║"_cp, kMenu);
  }
  Fill(s, 0, 0, 79, '\xCD', kMenu);
  Put(s, 2, 28, "Тест Ямпольского."_cp, 0x74);
  Put(s, 20, 0, "╠═══ Вы выбрали работу : "_cp, kMenu);
  Fill(s, 20, 25, 78, '\xCD', kMenu);
  Put(s, 21, 0, "╟──>Получение результата."_cp, kMenu);
  Put(s, 22, 0, "╟─────>Анализ бланка ответов."_cp, kMenu);
  Fill(s, 23, 0, 79, '\xCD', kMenu);
  Put(s, 24, 5, "↑ ↓ → ← <Home> <End> <PgUp> <PgDn> - управление"_cp, 0x03);
  // The list's frame over the menu.
  Fill(s, 9, kListLeft - 1, 79, '\xCD', kFrame);
  Put(s, 9, 40, " Анализ бланков "_cp, 0x30);
  Put(s, 10, kListLeft, "        Фамилия Имя Отчество             │ДеньРож.│ДатаЗап.│Пол"_cp, 0x1E);
  for (int r = 10; r <= 22; ++r) {
    Put(s, r, kListLeft - 1, "║"_cp, kFrame);
    Put(s, r, 79, "║"_cp, kFrame);
  }
  Fill(s, 23, kListLeft - 1, 79, '\xCD', kFrame);
  Put(s, 23, kListLeft + 2, " Всего:  40 "_cp, kFrame);
  for (int r = kListTop; r <= kListBottom; ++r) {
    const int i = first + r - kListTop;
    Fill(s, r, kListLeft, kListRight, ' ', i == cursor ? kBar : kText);
    Put(s, r, kListLeft, Entry(i), i == cursor ? kBar : kText);
  }
  return s;
}

inline constexpr int kViewTop = 2, kViewBottom = 21;

// A text viewer with line `first` of its text on its top row.
inline pc::Screen ViewerScreen(int first) {
  pc::Screen s;
  s.cursorShape = pc::CursorShape::kHidden;
  Fill(s, 1, 1, 78, '\xCD', 0x71);
  Put(s, 1, 28, " Прочтите и запомните ! "_cp, 0x71);
  Fill(s, 22, 1, 78, '\xCD', 0x71);
  for (int r = kViewTop; r <= kViewBottom; ++r) {
    Put(s, r, 1, "║"_cp, 0x71);
    Put(s, r, 78, "║"_cp, 0x71);
    Fill(s, r, 2, 77, ' ', 0x70);
    const int line = first + r - kViewTop;
    Put(s, r, 3,
        std::string("Строка "_cp) + std::to_string(line) + " " +
            std::string(static_cast<std::size_t>(line % 40), '\xE0') +
            std::string(" текста, которое читают по строкам."_cp),
        0x70);
  }
  return s;
}

// The screens of a scenario: "list" moves the bar past the bottom row three times, back up
// past the top row and a page down; "viewer" moves the text by one, three and two lines.
inline std::vector<pc::Screen> Scenario(std::string_view name) {
  std::vector<pc::Screen> screens;
  if (name == "list") {
    int first = 0;
    for (int cursor : {0, 11, 12, 13, 14, 5, 4, 3, 2, 1, 0, 14}) {
      if (cursor < first) first = cursor;
      if (cursor > first + 11) first = cursor - 11;
      screens.push_back(ListScreen(first, cursor));
    }
    screens.push_back(ListScreen(14, 25));
  } else if (name == "viewer") {
    for (int first : {0, 1, 4, 2, 3}) {
      screens.push_back(ViewerScreen(first));
    }
  }
  return screens;
}

}  // namespace scrolltest
