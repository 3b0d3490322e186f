// zor's screen toolkit: the colour scheme, the cell-writing primitives, frames, the hint line
// and the speaker signals. Coordinates are (row, column) from 0; rectangles include both ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/machine/platform.h"

namespace zor {

using pc::KeyCode;

// One attribute per screen role, plus the retrace flag of the slow displays.
struct ColourScheme {
  std::uint8_t promptText;
  std::uint8_t optionText;
  std::uint8_t questionKeys;
  std::uint8_t hintLine;
  std::uint8_t viewerText;
  std::uint8_t waitText;
  std::uint8_t screen;
  std::uint8_t listText;
  std::uint8_t menuItem;
  std::uint8_t resultKeys;
  std::uint8_t questionCounter;
  std::uint8_t waitRetrace;
  std::uint8_t messageText;
  std::uint8_t questionMark;
  std::uint8_t questionGrid;
  std::uint8_t resultMenu;
  std::uint8_t optionChosen;
  std::uint8_t loadText;
  std::uint8_t promptBox;
  std::uint8_t optionActive;
  std::uint8_t formFrame;
  std::uint8_t menuSelected;
  std::uint8_t formTitle;
  std::uint8_t viewerFrame;
  std::uint8_t pullDownFrame;
  std::uint8_t waitBox;
  std::uint8_t viewerTitle;
  std::uint8_t subTitle;
  std::uint8_t title;
  std::uint8_t messageBox;
  std::uint8_t listMarked;
  std::uint8_t listCursor;
  std::uint8_t listFrame;
  std::uint8_t listTitle;
  std::uint8_t loadBox;
  std::uint8_t listCursorMarked;
};

// The scheme every screen of zor draws with.
extern ColourScheme scheme;

// 'c', 'm' and 'u' pick their schemes; any other letter the monochrome one.
void ApplyColourScheme(char mode);

using pc::SetCursorShape;
void GotoCell(int row, int col);

// Writes `width` cells: the text, then blanks; width 0 writes the text's own length.
void PutText(int row, int col, int width, std::uint8_t attr, std::string_view text);
void PutCell(int row, int col, std::uint8_t attr, char ch);
// How RecolourRun changes each cell's attribute; a value outside these changes nothing.
enum class RecolourMode {
  kReplace,     // takes `attr` whole
  kForeground,  // keeps the background, takes the foreground of `attr`
  kBackground,  // keeps the foreground, takes `attr`, a background in the high nibble
};
void RecolourRun(RecolourMode mode, int row, int col, std::uint8_t attr, int count);
// Gives every cell of the rectangle the shadow of `attr`; the characters stay.
void ShadeRect(int top, int left, int bottom, int right, std::uint8_t attr);
std::uint8_t ShadowOf(std::uint8_t attr);
void ClearRect(int top, int left, int bottom, int right, std::uint8_t attr);
void ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
void ScrollDown(int top, int left, int bottom, int right, int lines, std::uint8_t attr);

// The cells of a rectangle, kept until RestoreRect puts them back.
struct SavedRect {
  std::unique_ptr<pc::Cell[]> cells;
};
// Out of memory ends the program with a message and status 1.
SavedRect SaveRect(int top, int left, int bottom, int right);
// Pass the rectangle given to SaveRect.
void RestoreRect(SavedRect saved, int top, int left, int bottom, int right);

// Double-line frame with its inside blanked.
void DrawDoubleFrame(int top, int left, int bottom, int right, std::uint8_t attr);
// Frame from up to nine characters: corners and sides clockwise from the top-left corner
// ("┌─┐│┘─└│" by default), then the fill, which when given also fills the inside.
void DrawFrame(int top, int left, int bottom, int right, std::uint8_t attr,
               std::string_view frameChars);
// " text " centred between the columns left and right.
void PutTitle(int row, int left, int right, std::string_view text, std::uint8_t attr);
int CentreOffset(std::string_view text, int width);

// The texts of the hint line, row 24, by the screens that show them.
enum class Hint {
  kNone,
  kMenu,
  kViewer,
  kAskKey,
  kDigitKey,
  kAnyKey,
  kList,
  kMarkableList,  // the list that names <Ins>
  kForm,
  kYesNoKeys,
};
inline constexpr int kHintCount = static_cast<int>(Hint::kYesNoKeys) + 1;
std::string_view HintText(Hint hint);
// Writes the hint centred on row 24.
void ShowHint(Hint hint);
// Row 24 kept while a window writes its own hint there.
SavedRect SaveHintLine();
void RestoreHintLine(SavedRect saved);

// Whether PlaySignal sounds; the settings layer sets it from its sound switch.
void SetSoundOn(bool on);
enum class Signal {
  kClick,
  kScale,  // rising
  kChirp,  // for every refused key
};
void PlaySignal(Signal signal);

}  // namespace zor
