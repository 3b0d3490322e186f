// The Leary results window: the comment on the octant of point T, the report, and at the
// expert level a screen of all the numbers.
#pragma once

#include <string>
#include <string_view>

#include "core/banks/text_bank.h"
#include "core/records/blank_records.h"
#include "platform/machine/platform.h"
#include "zor/results/comment_lines.h"

namespace zor {

// "Реальная оценка" or "Оценка идеала  ", 15 characters.
std::string_view RatingKindText(char ratingKind);

// The line of a sector or an octant: its label and its count.
std::string CountLine(std::string_view label, int count);
// The DOM, LOV, AIN and NIC lines, in that order.
std::string IndexLine(const LearyScores& scores, int which);
inline constexpr int kIndexLines = 4;

// Runs the window over the whole screen until it is left; the caller puts the screen back.
void ShowLearyResults(const LearyScores& scores);

// The comment on the octant of point T in the viewer; the key that ended it, Esc when there
// is no text.
pc::KeyCode ShowLearyText(const LearyScores& scores);

// Draws every count and index into the blanked work area.
void ShowLearyNumbers(const LearyScores& scores);

inline constexpr std::string_view kLearyBank = "lyrcomm.mbt";

// Appends the comment on octant k from the open bank, an expert's with the octant's label
// above it.
void AddLearyComments(int octant, TextBank& bank, bool expert, CommentLines& lines);

// The comment lines of octant k from lyrcomm.mbt, with the octant's label above them at the
// expert level; 0 when the bank cannot be opened (the user has been told).
int BuildLearyComments(int octant, CommentLines& lines);

}  // namespace zor
