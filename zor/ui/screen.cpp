/*
 * Turns texts, frames, titles and colour changes into cells of a character and an attribute and
 * hands them to the pc layer. Runs of cells go through EditRun, which reads them, changes them and
 * writes them back, so a recolouring can keep the characters. SaveRect and RestoreRect carry a
 * rectangle through a heap buffer that the caller owns in between, and the hint line is kept by
 * the same pair. The one variable defined here is the sound switch, off until SetSoundOn turns it
 * on.
 */
#include "zor/ui/screen.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "platform/base/cp866.h"
#include "zor/ui/message_box.h"

namespace zor {

namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr int kHintRow = 24;

// Indexed by the number of the Hint, so the strings must stand in the order of its enumerators.
constexpr std::string_view kHints[kHintCount] = {
    "",
    "↑ ↓ → ← - управление      <Enter>- выбор     <ESC>- возврат"_cp,
    "Для просмотра используйте : ↑ ↓ <PgUp> <PgDn>        <Esc>- закончить"_cp,
    "Нажмите одну из указанных клавиш.    <Enter> или <ESC> выбор по умолчанию"_cp,
    "Нажмите выбранную цифровую клавишу"_cp,
    "Нажмите любую клавишу"_cp,
    "↑ ↓ → ← <Home> <End> <PgUp> <PgDn> - управление   <Enter>-выбор   <ESC>-выход"_cp,
    "↑↓→←<Home><End><PgUp><PgDn>-управление <Ins>-метить <Enter>-выбор <ESC>-выход"_cp,
    "↑ ↓ → ← - управление и выбор  <Enter>- закончить    <ESC>- прервать"_cp,
    "↑↓→←-управление.Выбранные клавиши 'ДА' и 'НЕТ'.<Enter>-закончить <ESC>- прервать"_cp,
};

// Default corners and sides of DrawFrame, in the order of its frame string.
constexpr std::string_view kFrameDefaults = "┌─┐│┘─└│"_cp;

// Rewrites `count` cells from (row, column) through `edit`, a screen row at a time, so that
// drawing reserves no memory: the out-of-memory message is drawn this way too.
template <typename Edit>
void EditRun(int row, int col, int count, Edit edit) {
  pc::Cell chunk[pc::kCols];
  // A count of zero or less touches no cell. The frames rely on it: sides in adjacent columns
  // leave w - 1 = 0 cells between the corners.
  for (int done = 0; done < count;) {
    int n = std::min(count - done, pc::kCols);
    pc::ReadCells(row, col + done, chunk, n);
    for (int i = 0; i < n; ++i) {
      edit(done + i, chunk[i]);
    }
    pc::WriteCells(row, col + done, chunk, n);
    done += n;
  }
}

void FillRun(int row, int col, int count, pc::Cell cell) {
  EditRun(row, col, count, [cell](int, pc::Cell& c) { c = cell; });
}

std::uint8_t Byte(char c) {
  return static_cast<std::uint8_t>(c);
}

}  // namespace

void GotoCell(int row, int col) {
  pc::MoveCursor(row, col);
}

void PutText(int row, int col, int width, std::uint8_t attr, std::string_view text) {
  // The text ends at its first NUL, and the cut comes before the width is taken from it: five
  // characters with a NUL in third place write two cells at width 0.
  std::size_t end = text.find('\0');
  if (end != std::string_view::npos) {
    text = text.substr(0, end);
  }
  if (width == 0) {
    width = static_cast<int>(text.size());
  }
  if (width <= 0) {
    return;
  }
  // The width decides, not the text: "abc" in width 5 is followed by two blanks, in width 2 it
  // loses its last letter.
  EditRun(row, col, width, [&](int i, pc::Cell& cell) {
    auto at = static_cast<std::size_t>(i);
    cell = {at < text.size() ? Byte(text[at]) : kBlank, attr};
  });
}

void PutCell(int row, int col, std::uint8_t attr, char ch) {
  pc::Cell cell{Byte(ch), attr};
  pc::WriteCells(row, col, &cell, 1);
}

void RecolourRun(RecolourMode mode, int row, int col, std::uint8_t attr, int count) {
  // Tested up front, since the last branch below would take an unknown mode for kBackground.
  if (mode != RecolourMode::kReplace && mode != RecolourMode::kForeground &&
      mode != RecolourMode::kBackground) {
    return;
  }
  EditRun(row, col, count, [mode, attr](int, pc::Cell& cell) {
    if (mode == RecolourMode::kReplace) {
      cell.attr = attr;
    } else if (mode == RecolourMode::kForeground) {
      // A cell of 0x17 with attr 0x0E becomes 0x10 | 0x0E = 0x1E; attr is not masked, so the
      // background stays only when its high nibble is zero.
      cell.attr = static_cast<std::uint8_t>((cell.attr & 0xF0) | attr);
    } else {
      cell.attr = static_cast<std::uint8_t>((cell.attr & 0x0F) | attr);
    }
  });
}

std::uint8_t ShadowOf(std::uint8_t attr) {
  // The background turns into a bright foreground on black: 0x1F gives 1, then 0x09. A black
  // background would come out as 0x08, so it gets 0x07 instead.
  std::uint8_t background = attr >> 4;
  return background == 0 ? 0x07 : static_cast<std::uint8_t>(background | 0x08);
}

// The part under the window is recoloured too, so the window has to be drawn after its shadow, as
// DrawWindow in message_box.cpp does.
void ShadeRect(int top, int left, int bottom, int right, std::uint8_t attr) {
  for (int row = top; row <= bottom; ++row) {
    RecolourRun(RecolourMode::kReplace, row, left, ShadowOf(attr), right - left + 1);
  }
}

void ClearRect(int top, int left, int bottom, int right, std::uint8_t attr) {
  // Zero lines asks for the whole rectangle to be blanked, as in the PC BIOS scroll call.
  pc::ScrollUp(top, left, bottom, right, 0, attr);
}

void ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  pc::ScrollUp(top, left, bottom, right, lines, attr);
}

void ScrollDown(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  pc::ScrollDown(top, left, bottom, right, lines, attr);
}

SavedRect SaveRect(int top, int left, int bottom, int right) {
  auto height = static_cast<std::size_t>(std::int64_t{bottom} - top + 1);
  auto width = static_cast<std::size_t>(std::int64_t{right} - left + 1);
  // A failed nothrow allocation gives null instead of an exception, so it can end in
  // ExitOutOfMemory, which does not return and saves no area for its own window.
  SavedRect saved{std::unique_ptr<pc::Cell[]>(new (std::nothrow) pc::Cell[height * width])};
  if (!saved.cells) {
    ExitOutOfMemory();
  }
  for (std::size_t r = 0; r < height; ++r) {
    // Rows lie one after another without gaps: for the columns 1 to 78 the width is 78, and the
    // third row starts at cell 156.
    pc::ReadCells(top + static_cast<int>(r), left, &saved.cells[r * width],
                  static_cast<int>(width));
  }
  return saved;
}

// Takes over the buffer and frees it, so one save serves one restore. The buffer does not carry
// its size: a larger rectangle would read past its end, and another width would break up the rows.
void RestoreRect(SavedRect saved, int top, int left, int bottom, int right) {
  int width = right - left + 1;
  for (int r = 0; r <= bottom - top; ++r) {
    pc::WriteCells(top + r, left,
                   &saved.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(width)],
                   width);
  }
}

void DrawDoubleFrame(int top, int left, int bottom, int right, std::uint8_t attr) {
  int w = right - left;
  PutCell(top, left, attr, "╔"_cp[0]);
  FillRun(top, left + 1, w - 1, {Byte("═"_cp[0]), attr});
  PutCell(top, right, attr, "╗"_cp[0]);
  for (int row = top + 1; row < bottom; ++row) {
    PutCell(row, left, attr, "║"_cp[0]);
    PutCell(row, right, attr, "║"_cp[0]);
  }
  PutCell(bottom, left, attr, "╚"_cp[0]);
  FillRun(bottom, left + 1, w - 1, {Byte("═"_cp[0]), attr});
  PutCell(bottom, right, attr, "╝"_cp[0]);
  // Clears only when a cell lies between the sides; with top 5 and bottom 6 the inside would run
  // from row 6 back to row 5.
  if (bottom - top >= 2 && w >= 2) {
    ClearRect(top + 1, left + 1, bottom - 1, right - 1, attr);
  }
}

void DrawFrame(int top, int left, int bottom, int right, std::uint8_t attr,
               std::string_view frameChars) {
  char part[9] = {};
  for (std::size_t i = 0; i < kFrameDefaults.size(); ++i) {
    part[i] = kFrameDefaults[i];
  }
  // A short string replaces just the leading parts: two characters change the top-left corner and
  // the top side, and the rest keep their defaults.
  for (std::size_t i = 0; i < frameChars.size() && i < 9; ++i) {
    part[i] = frameChars[i];
  }
  int w = right - left;
  PutCell(top, left, attr, part[0]);
  FillRun(top, left + 1, w - 1, {Byte(part[1]), attr});
  PutCell(top, right, attr, part[2]);
  for (int row = top + 1; row < bottom; ++row) {
    PutCell(row, right, attr, part[3]);
  }
  // The parts run clockwise, so the bottom row takes 6, 5 and 4 from left to right.
  PutCell(bottom, left, attr, part[6]);
  FillRun(bottom, left + 1, w - 1, {Byte(part[5]), attr});
  PutCell(bottom, right, attr, part[4]);
  for (int row = top + 1; row < bottom; ++row) {
    PutCell(row, left, attr, part[7]);
    // The fill needs a string of exactly nine characters; with any other length the inside keeps
    // what it shows.
    if (frameChars.size() == 9) {
      FillRun(row, left + 1, w - 1, {Byte(part[8]), attr});
    }
  }
}

void PutTitle(int row, int left, int right, std::string_view text, std::uint8_t attr) {
  // An empty title would otherwise cut two blanks into the frame line.
  if (text.empty()) {
    return;
  }
  int length = static_cast<int>(text.size());
  std::string titled = " ";
  titled.append(text);
  titled += ' ';
  // Between the columns 10 and 70 a title of 10 characters starts at 10 + 50 / 2 = 35 and takes 12
  // cells with its blanks. Nothing cuts a title that is too long.
  PutText(row, left + (right - left - length) / 2, length + 2, attr, titled);
}

int CentreOffset(std::string_view text, int width) {
  int length = static_cast<int>(text.size());
  // Both halves are rounded down apart, so 5 characters in 80 columns start at 40 - 2 = 38. A text
  // that fills the width or exceeds it starts at 0.
  return length < width ? width / 2 - length / 2 : 0;
}

std::string_view HintText(Hint hint) {
  const auto number = static_cast<int>(hint);
  return number >= 0 && number < kHintCount ? kHints[number] : std::string_view{};
}

void ShowHint(Hint hint) {
  std::string_view text = HintText(hint);
  // PutText writes no more than the hint's own length, so the ends of a longer hint would stay
  // without this.
  ClearRect(kHintRow, 0, kHintRow, pc::kCols - 1, scheme.hintLine);
  PutText(kHintRow, CentreOffset(text, pc::kCols), 0, scheme.hintLine, text);
}

SavedRect SaveHintLine() {
  return SaveRect(kHintRow, 0, kHintRow, pc::kCols - 1);
}

void RestoreHintLine(SavedRect saved) {
  RestoreRect(std::move(saved), kHintRow, 0, kHintRow, pc::kCols - 1);
}

namespace {
bool soundOn = false;
}  // namespace

void SetSoundOn(bool on) {
  soundOn = on;
}

void PlaySignal(Signal signal) {
  struct Note {
    int hz;
    int ms;
  };
  static constexpr Note kClick[] = {{50, 20}};
  static constexpr Note kScale[] = {{523, 30}, {587, 30}, {659, 30}, {698, 30},
                                    {783, 30}, {880, 30}, {987, 30}};
  static constexpr Note kChirp[] = {{523, 10}, {587, 10}};
  if (!soundOn) {
    // A silent click still takes the 20 ms of its note; the other signals return at once.
    if (signal == Signal::kClick) {
      pc::SleepMs(20);
    }
    return;
  }
  std::span<const Note> notes = signal == Signal::kClick   ? std::span<const Note>(kClick)
                                : signal == Signal::kScale ? std::span<const Note>(kScale)
                                : signal == Signal::kChirp ? std::span<const Note>(kChirp)
                                                           : std::span<const Note>();
  // The call blocks while the notes follow one another, 7 * 30 = 210 ms for kScale, and the tone
  // is turned off once, after the last.
  for (const Note& note : notes) {
    pc::ToneOn(note.hz);
    pc::SleepMs(note.ms);
  }
  pc::ToneOff();
}

}  // namespace zor
