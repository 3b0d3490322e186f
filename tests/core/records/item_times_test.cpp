#include "core/records/item_times.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using core::ItemRow;

// Answers given one after another: a new answer is no change, another answer to the same
// question is one, the same answer again is none; the latest time counts, and the answer
// after a pause is marked.
TEST(ItemTimesTest, AnswersKeepTheirLatestTimeTheirChangesAndThePause) {
  core::AnswerTimes times;
  core::BeginTimes(times, 4);
  core::TimeAnswer(times, 1, '+', 1200);
  core::TimeAnswer(times, 2, '-', 800);
  core::TimeAnswer(times, 2, '+', 650);
  core::TimeAnswer(times, 2, '+', 300);
  core::MarkPause(times);
  core::TimeAnswer(times, 4, '-', 5000);
  core::TimeAnswer(times, 1, '-', 90);
  core::TimeAnswer(times, 5, '+', 1);  // beyond the sheet: ignored
  EXPECT_EQ(core::ItemRowsOf(times),
            (std::vector<ItemRow>{
                {1, '-', 90, 1, false}, {2, '+', 300, 1, false}, {4, '-', 5000, 0, true}}));
}

// Answers replayed from a journal of the older form have no milliseconds: they get no row.
TEST(ItemTimesTest, UntimedAnswersHaveNoRow) {
  core::AnswerTimes times;
  core::BeginTimes(times, 3);
  core::TimeAnswer(times, 1, '+', std::nullopt);
  core::TimeAnswer(times, 2, '-', 40);
  EXPECT_EQ(core::ItemRowsOf(times), (std::vector<ItemRow>{{2, '-', 40, 0, false}}));
}

// Cards chosen, taken back and chosen again: each place keeps the time of its last choice, and
// a place taken by another card than before counts a change.
TEST(ItemTimesTest, CardPlacesCountTheirChanges) {
  core::AnswerTimes times;
  core::BeginTimes(times, 8);
  core::TimeCards(times, "3", 2000);
  core::TimeCards(times, "35", 700);
  core::TimeCards(times, "3", 400);   // taken back
  core::TimeCards(times, "36", 900);  // another card in place 2
  core::TimeCards(times, "3", 100);   // taken back
  core::TimeCards(times, "36", 250);  // the same card again
  core::TimeCards(times, "361", 300);
  EXPECT_EQ(core::ItemRowsOf(times),
            (std::vector<ItemRow>{
                {1, '3', 2000, 0, false}, {2, '6', 250, 1, false}, {3, '1', 300, 0, false}}));
}

// A correction starts from the stored answers, which have no time of their own: only the
// answers it gives again get rows, each change counted against the stored answer.
TEST(ItemTimesTest, CorrectionCountsChangesAgainstTheStoredAnswers) {
  core::AnswerTimes times;
  core::BeginTimes(times, 4, "+- +");
  core::TimeAnswer(times, 2, '+', 700);
  core::TimeAnswer(times, 3, '-', 900);
  core::TimeAnswer(times, 4, '+', 200);
  EXPECT_EQ(core::ItemRowsOf(times),
            (std::vector<ItemRow>{
                {2, '+', 700, 1, false}, {3, '-', 900, 0, false}, {4, '+', 200, 0, false}}));
}

TEST(ItemTimesTest, CorrectedRowsMergeTheCorrectionIntoTheFirstRun) {
  const std::vector<ItemRow> first = {
      {1, '+', 1000, 0, false}, {2, '-', 2000, 2, true}, {4, '+', 4000, 0, false}};
  struct Case {
    const char* what;
    std::vector<ItemRow> correction;
    std::vector<ItemRow> rows;
  };
  const Case cases[] = {
      {"nothing corrected", {}, first},
      {"an answer changed",
       {{2, '+', 50, 1, false}},
       {{1, '+', 1000, 0, false}, {2, '+', 50, 3, false}, {4, '+', 4000, 0, false}}},
      {"an answer given again unchanged keeps its first time", {{1, '+', 60, 0, true}}, first},
      {"an answer the first run lacked",
       {{3, '-', 70, 0, false}},
       {{1, '+', 1000, 0, false},
        {2, '-', 2000, 2, true},
        {3, '-', 70, 0, false},
        {4, '+', 4000, 0, false}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::CorrectedRows(first, c.correction), c.rows) << c.what;
  }
}

}  // namespace
