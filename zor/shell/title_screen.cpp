/*
 * Scrolls a picture read from disk up the text screen one row at a time, then waits for a key. The
 * tune runs beside it: the timer tick calls the player, which walks the table of note and duration
 * pairs and keeps its place in two file-level counters. Those counters are reset before the
 * handler is hooked. At the end the handler is unhooked before the tone is switched off, so that
 * no tick can sound a note again, and only then can the exit question appear.
 */
#include "zor/shell/title_screen.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "zor/settings/settings.h"
#include "zor/shell/exit_screen.h"
#include "zor/ui/screen.h"

namespace zor {

// Rising by about a semitone from 41 Hz; 0 is a rest.
const std::int16_t NoteFrequency[kNoteCount] = {
    0,    41,   44,   46,   49,   52,   55,   58,   62,   66,   69,   74,   78,   83,
    88,   93,   98,   104,  110,  117,  124,  131,  139,  147,  156,  165,  175,  185,
    196,  208,  221,  234,  248,  262,  278,  294,  312,  330,  350,  371,  393,  416,
    441,  467,  495,  525,  556,  588,  624,  661,  700,  742,  786,  833,  882,  935,
    990,  1049, 1111, 1177, 1247, 1322, 1400, 1483, 1571, 1665, 1764, 1869, 1980, 2098,
    2223, 2355, 2495, 2643, 2801, 2967, 3144, 3331, 3528, 3738, 3961, 4196,
};

namespace {

// The notes of the tune, in D major.
enum : std::int16_t {
  // Each value is an index into NoteFrequency: kA5 is 54, which gives 882 Hz.
  kRest = 0,
  kCs5 = 46,
  kD5 = 47,
  kE5 = 49,
  kFs5 = 51,
  kG5 = 52,
  kA5 = 54,
  kB5 = 56,
  kCs6 = 58,
  kD6 = 59,
  kE6 = 61,
  kFs6 = 63,
  kG6 = 64,
  kA6 = 66,
};

}  // namespace

// Eight phrases of eleven notes.
const MelodyNote TitleMelody[kMelodyPairs + 1] = {
    {kA5, 100},  {kD6, 100},  {kFs6, 100}, {kE6, 80},    {kD6, 80},    {kE6, 100},
    {kFs6, 200}, {kE6, 100},  {kD6, 100},  {kB5, 100},   {kA5, 200},  //
    {kA5, 100},  {kB5, 100},  {kD6, 100},  {kCs6, 80},   {kB5, 80},    {kA5, 100},
    {kG5, 100},  {kFs5, 100}, {kE5, 100},  {kFs5, 100},  {kE5, 200},  //
    {kA5, 100},  {kD6, 100},  {kFs6, 100}, {kA6, 200},   {kG6, 100},   {kFs6, 100},
    {kE6, 100},  {kFs6, 80},  {kG6, 80},   {kFs6, 100},  {kE6, 200},  //
    {kD6, 100},  {kCs6, 100}, {kB5, 100},  {kA5, 100},   {kG5, 80},    {kFs5, 80},
    {kE5, 100},  {kCs5, 100}, {kD5, 200},  {kRest, 100}, {kRest, 200},  //
    {kFs5, 100}, {kA5, 100},  {kD6, 200},  {kFs5, 100},  {kA5, 100},   {kE6, 200},
    {kG5, 100},  {kB5, 100},  {kG6, 200},  {kFs6, 100},  {kE6, 200},  //
    {kD6, 100},  {kB5, 100},  {kG5, 100},  {kB5, 80},    {kD6, 80},    {kCs6, 100},
    {kA5, 100},  {kE5, 100},  {kA5, 200},  {kRest, 100}, {kA5, 100},  //
    {kD6, 100},  {kFs6, 100}, {kA6, 100},  {kFs6, 80},   {kD6, 80},    {kE6, 100},
    {kG6, 100},  {kE6, 100},  {kCs6, 100}, {kA5, 100},   {kD6, 200},  //
    {kB5, 100},  {kG5, 100},  {kE5, 100},  {kFs5, 80},   {kG5, 80},    {kA5, 100},
    {kCs6, 100}, {kE6, 100},  {kD6, 200},  {kRest, 200}, {kRest, 200},  //
    {-1, -1},
};

namespace {

// One row fewer than the screen's 25, so that the last row is left for the prompt.
constexpr int kPictureRows = 24;
constexpr int kHeaderBytes = 7;
constexpr std::size_t kPictureBytes = kPictureRows * pc::kCols * 2;

// The player's place; shared with the tick and nothing else.
int melodyPair = 0;
// Ticks already spent on the current pair; it goes back to 0 whenever melodyPair moves.
int melodyTicks = 0;

}  // namespace

void MelodyTick() {
  const MelodyNote& pair = TitleMelody[melodyPair];
  if (pair.note == 0) {
    pc::ToneOff();
  }
  pc::ToneOn(NoteFrequency[pair.note]);
  // Whole division sets the length: 80 and 100 both last 2 ticks, 200 lasts 5.
  if (++melodyTicks >= pair.duration / 40) {
    ++melodyPair;
    // The closing pair has note -1, which is no valid index, so the place wraps to the start here,
    // before the next tick could look it up.
    if (TitleMelody[melodyPair].note < 0) {
      melodyPair = 0;
    }
    melodyTicks = 0;
  }
}

void StartTitleMelody() {
  melodyPair = 0;
  melodyTicks = 0;
  pc::SetTickHandler(MelodyTick);
}
void StopTitleMelody() {
  pc::SetTickHandler(nullptr);
}

void ShowTitleScreen() {
  // Read once, so that the melody is stopped below exactly when it was started here.
  bool melody = settings.soundOn == 1;
  if (melody) {
    StartTitleMelody();
  }
  KeyCode key = 0;
  if (std::FILE* file = std::fopen("zorit.tit", "rb")) {
    // Bytes the file lacks show as 0xFF.
    auto picture = std::make_unique<std::uint8_t[]>(kPictureBytes);
    std::memset(picture.get(), 0xFF, kPictureBytes);
    if (std::fseek(file, kHeaderBytes, SEEK_SET) == 0) {
      std::fread(picture.get(), 1, kPictureBytes, file);
    }
    std::fclose(file);
    for (int row = 0; row < kPictureRows; ++row) {
      pc::Cell cells[pc::kCols];
      const std::uint8_t* bytes = picture.get() + row * pc::kCols * 2;
      for (int c = 0; c < pc::kCols; ++c) {
        cells[c] = {bytes[2 * c], bytes[2 * c + 1]};
      }
      ScrollUp(0, 0, 24, 79, 1, 0x07);
      pc::WriteCells(24, 0, cells, pc::kCols);
      pc::Present();
    }
    // One more scroll moves the picture from rows 1-24 to rows 0-23 and empties row 24 for the
    // prompt.
    ScrollUp(0, 0, 24, 79, 1, 0x07);
    PutText(24, 30, 0, scheme.screen, "Нажмите любую клавишу!"_cp);
    key = pc::WaitKey();
  }
  if (melody) {
    StopTitleMelody();
  }
  pc::ToneOff();
  if (key == pc::key::kEsc) {
    ConfirmExit();
  }
}

}  // namespace zor
