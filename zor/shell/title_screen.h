// The title screen of zor: the picture zorit.tit rising from the bottom of the screen and,
// with sounds on, a melody played on the timer tick while it waits for a key.
#pragma once

#include <cstdint>

namespace zor {

// Shows the picture and waits for a key (Esc leads to the exit question); returns at once
// when there is no picture.
void ShowTitleScreen();

// The melody: hooked to the timer tick, one step of the player on every tick.
void StartTitleMelody();
void StopTitleMelody();
void MelodyTick();

struct MelodyNote {
  std::int16_t note;      // index into NoteFrequency, 0 a rest, negative the end
  std::int16_t duration;  // 80, 100 or 200; lasts duration / 40 ticks
};

inline constexpr int kNoteCount = 82;
extern const std::int16_t NoteFrequency[kNoteCount];
inline constexpr int kMelodyPairs = 88;
extern const MelodyNote TitleMelody[kMelodyPairs + 1];

}  // namespace zor
