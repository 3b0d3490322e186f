/*
 * Keeps open windows on a stack, each entry holding the cells and console state it found, so
 * closing them in reverse order rebuilds the screen step by step. OpenWindow saves first, then
 * draws and narrows the output window to the inside of the frame; CloseWindow undoes this from the
 * top entry. The top window has a double frame and those below it a single one. The Put functions
 * translate window coordinates to the screen and write cells directly, clipped to the current
 * output window.
 */
#include "vt3/windows/popup_window.h"

#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"

namespace vt3 {

namespace {

constexpr std::size_t kMaxTitle = 63;

// Top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
constexpr std::string_view kDoubleFrame = "╔═╗║║╚═╝"_cp;
constexpr std::string_view kSingleFrame = "┌─┐││└─┘"_cp;

// Coordinates of the frame are 1-based screen cells, while the saved cursor is 0-based as the
// platform gives it.
struct PopupWindow {
  pc::con::WindowRect savedWindow;
  int savedRow = 0, savedCol = 0;
  pc::Focus savedFocus;
  std::uint8_t savedAttr = 0;
  std::string title;
  std::uint8_t titleAttr = 0, frameAttr = 0;
  bool shadow = false;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<pc::Cell> savedArea;  // rows of the rectangle with the shadow, top to bottom
};

std::vector<PopupWindow>& Stack() {
  static std::vector<PopupWindow> stack;
  return stack;
}

std::size_t AreaIndex(int row, int width) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
}

// The saved area must cover the shadow too, two columns to the right and one row below. Opening
// and closing both take their size from here, so the row width used to index savedArea agrees.
int AreaRight(const PopupWindow& w) {
  return w.shadow ? w.x2 + 2 : w.x2;
}
int AreaBottom(const PopupWindow& w) {
  return w.shadow ? w.y2 + 1 : w.y2;
}

void PutScreen(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  pc::Cell cell{ch, attr};
  pc::WriteCells(y - 1, x - 1, &cell, 1);
}

void Recolour(int x, int y, std::uint8_t attr) {
  pc::Cell cell = pc::CellAt(y - 1, x - 1);
  cell.attr = attr;
  pc::WriteCells(y - 1, x - 1, &cell, 1);
}

void DrawFrame(const PopupWindow& w, std::string_view set, std::uint8_t titleAttr) {
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(set[i]); };
  for (int x = w.x1 + 1; x < w.x2; ++x) {
    PutScreen(x, w.y1, at(1), w.frameAttr);
    PutScreen(x, w.y2, at(6), w.frameAttr);
  }
  for (int y = w.y1 + 1; y < w.y2; ++y) {
    PutScreen(w.x1, y, at(3), w.frameAttr);
    PutScreen(w.x2, y, at(4), w.frameAttr);
  }
  PutScreen(w.x1, w.y1, at(0), w.frameAttr);
  PutScreen(w.x2, w.y1, at(2), w.frameAttr);
  PutScreen(w.x1, w.y2, at(5), w.frameAttr);
  PutScreen(w.x2, w.y2, at(7), w.frameAttr);

  int width = w.x2 - w.x1 + 1;
  std::string_view title = w.title;
  if (static_cast<int>(title.size()) > width - 2) title = title.substr(0, std::max(width - 2, 0));
  // Centres the title in the top edge, 1-based from the left corner: 18 characters in a frame 56
  // wide give (56 - 18) / 2 + 1 = 20, which for x1 = 12 is screen column 31.
  int start = (width - static_cast<int>(title.size())) / 2 + 1;
  for (std::size_t i = 0; i < title.size(); ++i) {
    PutScreen(w.x1 + start - 1 + static_cast<int>(i), w.y1, static_cast<std::uint8_t>(title[i]),
              titleAttr);
  }
}

}  // namespace

void OpenWindow(int x1, int y1, int x2, int y2, std::string_view title, std::uint8_t titleAttr,
                std::uint8_t frameAttr, bool shadow) {
  PopupWindow w;
  w.title = std::string(title.substr(0, kMaxTitle));
  // The shadow needs x2 + 2 and y2 + 1 to stay within 80 columns and 25 rows, so 78 and 24 are the
  // last edges that allow it.
  if (x2 > 78 || y2 > 24) shadow = false;
  // The window being covered is redrawn before the area is saved, so the saved cells hold its
  // single frame; CloseWindow draws the double one again.
  if (!Stack().empty()) DrawFrame(Stack().back(), kSingleFrame, Stack().back().frameAttr);

  w.savedWindow = pc::con::Window();
  w.savedRow = pc::CursorRow();
  w.savedCol = pc::CursorCol();
  w.savedFocus = pc::CurrentFocus();
  w.savedAttr = pc::con::Attr();
  w.titleAttr = titleAttr;
  w.frameAttr = frameAttr;
  w.shadow = shadow;
  w.x1 = x1;
  w.y1 = y1;
  w.x2 = x2;
  w.y2 = y2;

  int right = AreaRight(w), bottom = AreaBottom(w);
  int width = right - x1 + 1;
  w.savedArea.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - y1 + 1));
  // Reading has to come before the shadow and frame are painted, or closing would bring those back
  // instead of the old screen.
  for (int y = y1; y <= bottom; ++y) {
    pc::ReadCells(y - 1, x1 - 1, &w.savedArea[AreaIndex(y - y1, width)], width);
  }

  if (shadow) {
    for (int y = y1 + 1; y <= y2; ++y) {
      Recolour(x2 + 1, y, 0x07);
      Recolour(x2 + 2, y, 0x07);
    }
    for (int x = x1 + 2; x <= x2 + 2; ++x) Recolour(x, y2 + 1, 0x07);
  }
  DrawFrame(w, kDoubleFrame, titleAttr);
  Stack().push_back(std::move(w));
  pc::con::SetWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  pc::SetFocus(y1, x1);  // a reader starts at the window's first line
}

void CloseWindow() {
  if (Stack().empty()) return;
  // The reference points into the stack, so it is valid only until pop_back.
  PopupWindow& w = Stack().back();
  int right = AreaRight(w), bottom = AreaBottom(w);
  int width = right - w.x1 + 1;
  for (int y = w.y1; y <= bottom; ++y) {
    pc::WriteCells(y - 1, w.x1 - 1, &w.savedArea[AreaIndex(y - w.y1, width)], width);
  }
  pc::con::SetWindow(w.savedWindow.x1, w.savedWindow.y1, w.savedWindow.x2, w.savedWindow.y2);
  pc::MoveCursor(w.savedRow, w.savedCol);
  pc::RestoreFocus(w.savedFocus);
  pc::con::SetAttr(w.savedAttr);
  Stack().pop_back();
  if (!Stack().empty()) DrawFrame(Stack().back(), kDoubleFrame, Stack().back().titleAttr);
}

int OpenWindowCount() {
  return static_cast<int>(Stack().size());
}

void PutCellRun(int column, int row, int count, std::uint8_t ch, std::uint8_t attr) {
  pc::con::WindowRect win = pc::con::Window();
  // Counts cells from the top left of the screen, starting at 0, so a run passes from column 80 to
  // the next row. With the output window starting at (11, 8), column 47 of row 11 gives 17 * 80 +
  // 56 = 1416, screen column 57 of row 18.
  int cell = (win.y1 + row - 2) * pc::kCols + (win.x1 + column - 2);
  for (int i = 0; i < count; ++i, ++cell) {
    int x = cell % pc::kCols + 1, y = cell / pc::kCols + 1;
    if (cell < 0 || x < win.x1 || x > win.x2 || y < win.y1 || y > win.y2) continue;
    PutScreen(x, y, ch, attr);
  }
}

void PutCellText(int column, int row, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    PutCellRun(column + static_cast<int>(i), row, 1, static_cast<std::uint8_t>(text[i]), attr);
  }
}

void FocusAt(int column, int row) {
  pc::con::WindowRect win = pc::con::Window();
  pc::SetFocus(win.y1 + row - 2, win.x1 + column - 2);
}

// The run stops at the right edge of the output window and does not go on in the next row.
void RecolourCells(int count, std::uint8_t attr) {
  pc::con::WindowRect win = pc::con::Window();
  int y = pc::CursorRow() + 1;
  for (int x = pc::CursorCol() + 1; x < pc::CursorCol() + 1 + count && x <= win.x2; ++x) {
    Recolour(x, y, attr);
  }
}

}  // namespace vt3
