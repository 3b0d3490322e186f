// Helpers of the zor screen tests: the start of a test on a reset zor, whole-screen snapshots,
// a screen full of distinct cells, and a look at the screen while a routine waits.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace zortest {

using Snapshot = std::vector<pc::Cell>;

// What zor's modules keep from one run to the next, as a fresh start finds it: the settings
// at their defaults (the sound off) and the colour scheme of a colour display.
inline void ResetZor() {
  zor::SetDefaultSettings();
  zor::ApplyColourScheme('c');
}

// The headless screen running the script on a reset zor, the sound on when `sound` is 1.
inline void StartScreen(const headless::Script& script, int sound = 0,
                        const headless::Options& options = {}) {
  headless::Install(script, options);
  ResetZor();
  zor::settings.soundOn = static_cast<std::uint8_t>(sound);
  zor::SetSoundOn(sound == 1);
}

// Where a cell lies in a Snapshot.
inline std::size_t CellIndex(int row, int col) {
  return static_cast<std::size_t>(row) * pc::kCols + static_cast<std::size_t>(col);
}

inline Snapshot TakeSnapshot() {
  Snapshot cells(pc::kRows * pc::kCols);
  pc::ReadCells(0, 0, cells.data(), pc::kRows * pc::kCols);
  return cells;
}

// Every cell different from its neighbours, so a misplaced restore shows.
inline void FillPattern() {
  for (int r = 0; r < pc::kRows; ++r) {
    for (int c = 0; c < pc::kCols; ++c) {
      pc::Cell cell{static_cast<std::uint8_t>('!' + (r * 7 + c) % 90),
                    static_cast<std::uint8_t>((r * 16 + c) % 255 + 1)};
      pc::WriteCells(r, c, &cell, 1);
    }
  }
}

// The routine has put back the screen it found and used up its keys.
inline void ExpectRestored(const Snapshot& before) {
  EXPECT_EQ(TakeSnapshot(), before) << headless::ScreenText();
  EXPECT_TRUE(headless::ScriptDone());
}

// The screen as it was at the first timer tick of a wait: routines that wait for a key are
// seen this way with their window open.
struct Glimpse {
  bool taken = false;
  std::uint64_t notBeforeMs = 0;
  Snapshot cells;
};

inline Glimpse& LastGlimpse() {
  static Glimpse glimpse;
  return glimpse;
}

inline void TakeGlimpse() {
  Glimpse& g = LastGlimpse();
  if (g.taken || headless::NowMs() < g.notBeforeMs) {
    return;
  }
  g.taken = true;
  g.cells = TakeSnapshot();
}

// Arms the glimpse for the first tick from `notBeforeMs` on; the key that ends the wait to
// be seen must come at least one tick (55 ms) later.
inline void ArmGlimpse(std::uint64_t notBeforeMs = 0) {
  LastGlimpse() = {};
  LastGlimpse().notBeforeMs = notBeforeMs;
  pc::SetTickHandler(TakeGlimpse);
}

inline const pc::Cell& GlimpseCell(int row, int col) {
  return LastGlimpse().cells.at(CellIndex(row, col));
}

// Cells of the glimpse as UTF-8 glyphs.
inline std::string GlimpseSpan(int row, int col, int count) {
  std::string cp866;
  for (int c = col; c < col + count; ++c) {
    cp866 += static_cast<char>(GlimpseCell(row, c).ch);
  }
  return pc::GlyphsToUtf8(cp866);
}

inline std::uint8_t GlimpseAttr(int row, int col) {
  return GlimpseCell(row, col).attr;
}

// Hz of the recorded tones.
inline std::vector<int> ToneHz() {
  std::vector<int> hz;
  for (const headless::Tone& t : headless::Tones()) {
    hz.push_back(t.hz);
  }
  return hz;
}

// Every distinct screen seen at a timer tick (KeepScreen as the tick handler), so the
// windows of a run can be looked for.
inline std::vector<std::string>& Screens() {
  static std::vector<std::string> screens;
  return screens;
}

inline void KeepScreen() {
  std::string text = headless::ScreenText();
  if (Screens().empty() || Screens().back() != text) {
    Screens().push_back(std::move(text));
  }
}

inline bool Seen(std::string_view text) {
  for (const std::string& s : Screens()) {
    if (s.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace zortest
