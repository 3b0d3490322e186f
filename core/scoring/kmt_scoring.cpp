/*
 * Checks one answer, adds its points to the running score and finds the result band for the total.
 */
#include "core/scoring/kmt_scoring.h"

namespace kmt {

bool ValidateAnswer(char answer) {
  switch (answer) {
    case 'y':
    case 'Y':
    case 'n':
    case 'N':
    case 's':
    case 'S':
      return false;
    default:
      return true;
  }
}

CommScore AnswerPoints(char answer, CommScore score) {
  int points = 0;
  if (answer == 'y' || answer == 'Y') {
    points = 2;
  }
  if (answer == 's' || answer == 'S') {
    points = 1;
  }
  return static_cast<CommScore>(score + points);
}

const ResultBand& BandOf(CommScore score) {
  // The bands run from the highest scores down.
  for (const ResultBand& band : kResultBands) {
    // Comparing with low is enough: 24 fails 30 and 25, then meets 19.
    if (score >= band.low) {
      return band;
    }
  }
  // Only a negative score gets here.
  return kResultBands.back();
}

}  // namespace kmt
