/*
 * Checks how yes and no answers become three scale scores, and how a score becomes a level and its
 * wording. ScoreAnswers gives a point where the answer equals the key of its question, so a value
 * that is neither yes nor no scores nowhere. LevelOf then picks a level from 1 to 5 by scale,
 * score and sex, and LevelWord turns that level into text.
 */
#include "core/scoring/vt3_scoring.h"

#include <gtest/gtest.h>

#include "platform/base/cp866.h"

namespace {

using vt3::Scale;

vt3::Answers All(std::int16_t answer) {
  vt3::Answers a;
  a.fill(answer);
  return a;
}

TEST(Scoring, AllYesAndAllNo) {
  // An item is keyed either yes or no, so the two runs together give the length of each scale: 15
  // + 9 = 24, 24 + 0 = 24 and 3 + 6 = 9, which makes 57 questions.
  vt3::EysenckScores yes = vt3::ScoreAnswers(All(vt3::kYes));
  EXPECT_EQ(yes.extraversion, 15);
  EXPECT_EQ(yes.neuroticism, 24);
  EXPECT_EQ(yes.lie, 3);
  vt3::EysenckScores no = vt3::ScoreAnswers(All(vt3::kNo));
  EXPECT_EQ(no.extraversion, 9);
  EXPECT_EQ(no.neuroticism, 0);
  EXPECT_EQ(no.lie, 6);
}

TEST(Scoring, EachQuestionCountsOnItsScaleOnly) {
  struct Case {
    int question;
    std::int16_t answer;
    int e, n, l;
  };
  const Case cases[] = {
      {1, vt3::kYes, 1, 0, 0},  {5, vt3::kNo, 1, 0, 0},   {5, vt3::kYes, 0, 0, 0},
      {57, vt3::kYes, 0, 1, 0}, {57, vt3::kNo, 0, 0, 0},  {6, vt3::kYes, 0, 0, 1},
      {54, vt3::kNo, 0, 0, 1},  {54, vt3::kYes, 0, 0, 0}, {56, vt3::kYes, 1, 0, 0},
  };
  for (const Case& c : cases) {
    vt3::Answers a;
    a.fill(0);  // answers that match no key
    a[static_cast<std::size_t>(c.question - 1)] = c.answer;
    vt3::EysenckScores s = vt3::ScoreAnswers(a);
    EXPECT_EQ(s.extraversion, c.e) << c.question;
    EXPECT_EQ(s.neuroticism, c.n) << c.question;
    EXPECT_EQ(s.lie, c.l) << c.question;
  }
}

TEST(Levels, NormsBySex) {
  struct Case {
    Scale scale;
    int score;
    std::uint8_t sex;
    int level;
  };
  const std::uint8_t m = vt3::kMale, f = vt3::kFemale;
  // The norms differ by sex: extraversion 12 is level 2 for a man and level 3 for a woman. The lie
  // scale runs backwards, a high score giving a low level: for a man 6 and more is level 1 and 2
  // or less is level 5.
  const Case cases[] = {
      {Scale::kExtraversion, 10, m, 1}, {Scale::kExtraversion, 11, m, 2},
      {Scale::kExtraversion, 12, m, 2}, {Scale::kExtraversion, 13, m, 3},
      {Scale::kExtraversion, 14, m, 4}, {Scale::kExtraversion, 16, m, 4},
      {Scale::kExtraversion, 17, m, 5}, {Scale::kExtraversion, 8, f, 1},
      {Scale::kExtraversion, 9, f, 2},  {Scale::kExtraversion, 12, f, 3},
      {Scale::kExtraversion, 14, f, 4}, {Scale::kExtraversion, 15, f, 5},
      {Scale::kNeuroticism, 9, m, 1},   {Scale::kNeuroticism, 10, m, 2},
      {Scale::kNeuroticism, 13, m, 3},  {Scale::kNeuroticism, 16, m, 4},
      {Scale::kNeuroticism, 17, m, 5},  {Scale::kNeuroticism, 11, f, 1},
      {Scale::kNeuroticism, 13, f, 2},  {Scale::kNeuroticism, 17, f, 3},
      {Scale::kNeuroticism, 19, f, 4},  {Scale::kNeuroticism, 20, f, 5},
      {Scale::kLie, 9, m, 1},           {Scale::kLie, 6, m, 1},
      {Scale::kLie, 5, m, 2},           {Scale::kLie, 4, m, 3},
      {Scale::kLie, 3, m, 4},           {Scale::kLie, 2, m, 5},
      {Scale::kLie, 0, m, 5},           {Scale::kLie, 5, f, 1},
      {Scale::kLie, 4, f, 2},           {Scale::kLie, 3, f, 3},
      {Scale::kLie, 2, f, 4},           {Scale::kLie, 1, f, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vt3::LevelOf(c.scale, c.score, c.sex), c.level)
        << static_cast<int>(c.scale) << " " << c.score << " " << (c.sex == m ? "M" : "F");
  }
}

TEST(Levels, Words) {
  // The texts are compared to the last byte: four of the five end in a space, while the one for
  // level 3 does not.
  EXPECT_EQ(vt3::LevelWord(vt3::LevelOf(Scale::kNeuroticism, 13, vt3::kFemale)),
            "(ниже среднего) "_cp);
  EXPECT_EQ(vt3::LevelWord(vt3::LevelOf(Scale::kNeuroticism, 13, vt3::kMale)), "(средний)"_cp);
  EXPECT_EQ(vt3::LevelWord(vt3::LevelOf(Scale::kLie, 5, vt3::kFemale)), "(низкий) "_cp);
  EXPECT_EQ(vt3::LevelWord(vt3::LevelOf(Scale::kLie, 5, vt3::kMale)), "(ниже среднего) "_cp);
  EXPECT_EQ(vt3::LevelWord(5), "(высокий) "_cp);
  EXPECT_EQ(vt3::LevelWord(4), "(выше среднего) "_cp);
}

}  // namespace
