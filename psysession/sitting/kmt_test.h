// The communicativeness self-test in a sitting: kmt's instruction and questions exactly as kmt
// shows them, without the result text; the answers go to the sitting's journal as they are
// given, and the result to kmttest.dbf with its companion rows under a store journal of its own.
#pragma once

#include <string>

#include "core/journal/journal.h"
#include "core/journal/run_journal.h"
#include "core/records/item_times.h"
#include "psysession/sitting/test_run.h"

namespace sitting {

// The answers the journal kept of a run that stopped: the letters given in order, their times.
struct SelfTestSoFar {
  std::string letters;
  core::AnswerTimes times;
  std::int64_t startedAt = 0;
  std::uint16_t pauses = 0;
};

// The test at `place` among the sitting's, from the question after those given so far.
RunEnd RunKmtTest(const core::Respondent& who, const TestRun& run, std::size_t place,
                  core::Journal* sittingJournal, const SelfTestSoFar* soFar);

// The store of a run that its store journal (kmt_store_journal.h) had begun, finished: the
// result in kmttest.dbf once, with its companion rows.
RunEnd FinishKmtStore(zor::FoundJournal& found);

}  // namespace sitting
