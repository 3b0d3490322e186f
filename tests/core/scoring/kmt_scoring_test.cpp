/*
 * Checks how single answer characters become a score from 0 to 32 and how that score finds its
 * result band. ValidateAnswer returns true when the character has to be asked for again, and
 * AnswerPoints returns the score it was given plus the points of the answer, so the caller carries
 * the total from call to call.
 */
#include "core/scoring/kmt_scoring.h"

#include <gtest/gtest.h>

#include "platform/base/cp866.h"

namespace {

using kmt::CommScore;

TEST(KmtScoring, EachScoreFallsInItsBand) {
  struct Case {
    CommScore score;
    int low, high;
  };
  // Both edges of each of the six bands are here, so a limit moved by one shows up: 29 must fall
  // in 25 to 29 and 30 already in 30 to 32.
  const Case cases[] = {
      {32, 30, 32}, {30, 30, 32}, {29, 25, 29}, {25, 25, 29}, {24, 19, 24},
      {19, 19, 24}, {18, 14, 18}, {16, 14, 18}, {14, 14, 18}, {13, 6, 13},
      {6, 6, 13},   {5, 0, 5},    {0, 0, 5},
  };
  for (const Case& c : cases) {
    const kmt::ResultBand& band = kmt::BandOf(c.score);
    EXPECT_EQ(band.low, c.low) << "score " << c.score;
    EXPECT_EQ(band.high, c.high) << "score " << c.score;
  }
}

TEST(KmtScoring, BandsCoverEveryScoreOnce) {
  for (CommScore score = 0; score <= 32; ++score) {
    int holding = 0;
    for (const kmt::ResultBand& band : kmt::kResultBands) {
      if (score >= band.low && score <= band.high) {
        ++holding;
      }
    }
    EXPECT_EQ(holding, 1) << "score " << score;
  }
}

TEST(KmtScoring, AnswersCountInEitherCase) {
  struct Case {
    char answer;
    int points;
  };
  const Case cases[] = {{'y', 2}, {'Y', 2}, {'s', 1}, {'S', 1}, {'n', 0}, {'N', 0}};
  for (const Case& c : cases) {
    EXPECT_FALSE(kmt::ValidateAnswer(c.answer)) << c.answer;
    // Starting from 7 instead of 0 proves that the points are added to the passed score: 's' gives
    // 8.
    EXPECT_EQ(kmt::AnswerPoints(c.answer, 7), 7 + c.points) << c.answer;
  }
}

TEST(KmtScoring, SixteenEqualAnswersReachTheEndBands) {
  struct Case {
    char answer;
    CommScore total;
    int bandLow;
  };
  // Sixteen answers of 2 points make 32, the top of the range, and sixteen of 1 point make 16,
  // inside the band 14 to 18.
  const Case cases[] = {{'y', 32, 30}, {'n', 0, 0}, {'s', 16, 14}};
  for (const Case& c : cases) {
    CommScore score = 0;
    for (int i = 0; i < 16; ++i) {
      score = kmt::AnswerPoints(c.answer, score);
    }
    EXPECT_EQ(score, c.total) << c.answer;
    EXPECT_EQ(kmt::BandOf(score).low, c.bandLow) << c.answer;
  }
}

TEST(KmtScoring, OtherCharactersAskAgain) {
  const std::string_view cyrillic = "днинДНИ"_cp;
  for (char c : cyrillic) {
    EXPECT_TRUE(kmt::ValidateAnswer(c)) << static_cast<int>(c);
  }
  for (char c : {'\n', '\r', '\0', ' ', 'x', 'Z', '2', '+', '\x7f', '\xff'}) {
    EXPECT_TRUE(kmt::ValidateAnswer(c)) << static_cast<int>(c);
  }
}

}  // namespace
