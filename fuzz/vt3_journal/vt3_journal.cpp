// A journal of vt3 as a crash, a failing disk or a user may leave it, damaged in any way,
// found at the start, with what holds for every journal (fuzz/journal_harness.h). A run given
// back has its answers in the order of the questions, each yes or no, and is stored only when
// all are given; answers and a store are what a respondent did, and an answer's time is that
// of an answer given.
#include "core/journal/vt3_journal.h"

#include <array>
#include <cstdint>

#include "core/records/item_times.h"
#include "fuzz/harness_support.h"
#include "fuzz/journal_harness.h"
#include "platform/headless/headless.h"

namespace {

using fuzz::Check;

// As vt3_journal.h lists them: answer, storing.
constexpr std::array<std::uint8_t, 2> kDoneTypes = {3, 4};

void CheckTest(const vt3::ReplayedTest& test) {
  Check(test.answered >= 0 && test.answered <= vt3::kQuestionCount && test.fieldsDone >= 0 &&
            test.fieldsDone <= vt3::kRespondentFields,
        "more answers or fields than the test has");
  for (int q = 0; q < vt3::kQuestionCount; ++q) {
    const std::int16_t a = test.answers[static_cast<std::size_t>(q)];
    Check(q < test.answered ? a == vt3::kYes || a == vt3::kNo : a == 0,
          "an answer out of order, or other than yes and no");
  }
  for (const core::ItemRow& row : core::ItemRowsOf(test.times)) {
    Check(row.item >= 1 && row.item <= test.answered &&
              row.answer == vt3::AnswerMark(test.answers[row.item - 1U]),
          "a time of an answer not given, or of another answer");
  }
  Check(!test.storing || test.answered == vt3::kQuestionCount, "a store of a run not done");
  const vt3::RespondentData& r = test.respondent;
  Check(r.respondentSex == vt3::kMale || r.respondentSex == vt3::kFemale, "a sex of neither");
}

bool SameTest(const vt3::ReplayedTest& a, const vt3::ReplayedTest& b) {
  return a.respondent.surname == b.respondent.surname &&
         a.respondent.firstName == b.respondent.firstName && a.fieldsDone == b.fieldsDone &&
         a.answers == b.answers && a.answered == b.answered && a.storing == b.storing &&
         a.recordsBefore == b.recordsBefore;
}

// The next question answered "Нет".
bool GoOn(vt3::Journal& journal, vt3::ReplayedTest& want) {
  if (want.answered == vt3::kQuestionCount) {
    return false;
  }
  want.answers[static_cast<std::size_t>(want.answered)] = vt3::kNo;
  ++want.answered;
  vt3::RecordAnswer(&journal, want.answered, vt3::kNo, 0);
  return true;
}

const fuzz::JournalProgram<vt3::ReplayedTest> kVt3 = {
    .file = "vt3.jnl",
    .magic = "VT3-JNL1",
    .doneTypes = kDoneTypes,
    .take = [] { return vt3::TakeInterruptedJournals(""); },
    .replay = vt3::ReplayJournal,
    .checkRun = CheckTest,
    .same = SameTest,
    .goOn = GoOn,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  headless::Install(headless::Script());  // the clock of the records
  fuzz::CheckJournal(kVt3, fuzz::Bytes(data, size));
  return 0;
}
