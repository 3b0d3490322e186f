/*
 * Runs the self-test for one respondent and stores its result. RunKmtTest starts afresh or goes on
 * after the answers already given, and notes each new answer in the sitting's journal. It then
 * builds the result and its companion data and appends them under a second journal, meant for the
 * store alone. FinishKmtStore completes a store from such a journal found later. In both, a result
 * that is not stored has its store journal retired.
 */
#include "psysession/sitting/kmt_test.h"

#include <cstdio>

#include "core/records/companions.h"
#include "core/sittings/kmt_results.h"
#include "core/sittings/kmt_store_journal.h"
#include "core/sittings/sitting_journal.h"
#include "core/store/blank_store.h"
#include "kmt/self_test.h"
#include "platform/base/clock.h"
#include "platform/machine/console.h"
#include "zor/storage/blank_database.h"

namespace sitting {

namespace {

std::string TodayDbfDate() {
  const pc::DateTime now = pc::Now();
  char date[16];
  // Zeros fill the month and the day, so the text has eight characters for a four-digit year: year
  // 2001, month 3, day 7 gives "20010307".
  std::snprintf(date, sizeof date, "%04u%02u%02u", static_cast<unsigned>(now.year),
                static_cast<unsigned>(now.month), static_cast<unsigned>(now.day));
  return date;
}

}  // namespace

RunEnd RunKmtTest(const core::Respondent& who, const TestRun& run, std::size_t place,
                  core::Journal* sittingJournal, const SelfTestSoFar* soFar) {
  SelfTestSoFar given;
  if (soFar != nullptr) {
    given = *soFar;
    // The break is marked before any further answer is timed. startedAt keeps the moment of the
    // first start.
    core::MarkPause(given.times);
    ++given.pauses;
  } else {
    core::BeginTimes(given.times, kmt::kQuestionCount);
    given.startedAt = pc::CalendarSeconds();
  }
  kmt::OpenTestWindow();
  // Goes by the answers and not by soFar, so a run that stopped before its first answer shows the
  // instruction again.
  if (given.letters.empty()) {
    kmt::ShowInstruction();
  }
  // The number of letters is the index of the next question: with 5 answers kept, i starts at 5,
  // which the journal knows as question 6.
  for (std::size_t i = given.letters.size(); i < kmt::kQuestionCount; ++i) {
    const std::uint64_t shownAt = pc::MonotonicMs();
    const char typed = kmt::Ask(kmt::kQuestions[i]);
    // Taken from the monotonic clock, so that setting the station's clock does not distort the
    // answer time.
    const auto ms = static_cast<std::uint32_t>(pc::MonotonicMs() - shownAt);
    // A key that AnswerOf gives no answer for counts as kNo.
    const char letter = static_cast<char>(kmt::AnswerOf(typed).value_or(kmt::Answer::kNo));
    const int question = static_cast<int>(i) + 1;
    core::TimeAnswer(given.times, question, letter, ms);
    // Recorded before the next question appears, so that a resumed run can go on after this one.
    core::RecordSelfTestAnswer(sittingJournal, place, question, letter, ms);
    given.letters += letter;
    pc::con::ClrScr();
  }
  kmt::StoredResult result;
  result.fullName = FullNameOf(who);
  result.birthDate = who.birth;
  result.fillDate = TodayDbfDate();
  result.sex = ZorSexOf(who);
  for (std::size_t i = 0; i < kmt::kQuestionCount; ++i) {
    // The letters are the values of kmt::Answer stored as characters. The loop above has brought
    // them up to kQuestionCount, so each index exists.
    result.answers[i] = static_cast<kmt::Answer>(given.letters[i]);
  }
  const core::BlankCompanion companion{run.blankId,
                                       given.startedAt,
                                       pc::CalendarSeconds(),
                                       core::StationName(),
                                       given.pauses,
                                       0,
                                       core::ItemRowsOf(given.times)};
  core::Journal journal;
  // Without its journal the result is stored all the same, as a blank is.
  const bool journaled = kmt::BeginStoreJournal(run.journalStem, journal);
  const kmt::ResultAppendOutcome outcome =
      kmt::AppendResult(kmt::kResultsFileName, result, companion, zor::AskWaitOnDatabase,
                        journaled ? &journal : nullptr);
  if (outcome.result == zor::TableAppend::kStored) {
    return RunEnd::kStored;
  }
  // The sitting gives the test up: no later start is to store it.
  core::RetireJournal(journal);
  return RunEnd::kNotStored;
}

RunEnd FinishKmtStore(zor::FoundJournal& found) {
  if (zor::FinishStore(found.journal, found.run, kmt::kResultsFileName, kmt::kResultLayout) ==
      zor::StoreResult::kStored) {
    return RunEnd::kStored;
  }
  // The same rule as at the end of RunKmtTest: a store that fails here is given up and not tried
  // again at a later start.
  core::RetireJournal(found.journal);
  return RunEnd::kNotStored;
}

}  // namespace sitting
