// A journal of vt3 as a crash, a failing disk or a user may leave it, damaged in any way,
// found at the start. Only a journal that holds nothing to lose is removed: no answer, no
// store, and nothing after its whole records. Any other is kept as it was; what it gives back
// is a part of a run, its answers in the order of the questions, which the whole records
// alone give back the same, and which taken up goes on after them.
#include "core/journal/vt3_journal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/record_log.h"
#include "fuzz/harness_support.h"
#include "platform/headless/headless.h"

namespace {

using fuzz::Check;

constexpr const char* kFile = "vt3.jnl";
constexpr std::int64_t kAsideAt = 1797163200;
constexpr const char* kAside = "vt3-aside-20261213-120000.jnl";

// The record types that hold what a respondent did, as vt3_journal.h lists them.
constexpr std::uint8_t kAnswer = 3, kStoring = 4;

std::span<const std::uint8_t> Span(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

bool HoldsNothingToLose(std::string_view bytes) {
  if (bytes.empty()) {
    return true;
  }
  const core::LogContents log = core::ParseLog(Span(bytes), "VT3-JNL1");
  return log.layoutKnown && !log.tailDropped &&
         std::none_of(log.records.begin(), log.records.end(), [](const core::LogRecord& r) {
           return r.type == kAnswer || r.type == kStoring;
         });
}

void CheckTest(const vt3::ReplayedTest& test) {
  Check(test.answered >= 0 && test.answered <= vt3::kQuestionCount && test.fieldsDone >= 0 &&
            test.fieldsDone <= vt3::kRespondentFields,
        "more answers or fields than the test has");
  for (int q = 0; q < vt3::kQuestionCount; ++q) {
    const std::int16_t a = test.answers[static_cast<std::size_t>(q)];
    Check(q < test.answered ? a == vt3::kYes || a == vt3::kNo : a == 0,
          "an answer out of order, or other than yes and no");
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

vt3::ReplayedTest Replay(std::string_view bytes, vt3::JournalCheck& check) {
  vt3::ReplayedTest test;
  std::size_t whole = 0;
  check = vt3::ReplayJournal(Span(bytes), test, whole);
  return test;
}

// Taken up: the next answer goes after the whole records and reads back with them.
void CheckContinued(vt3::FoundJournal& found) {
  vt3::ReplayedTest want = found.run;
  Check(core::ContinueJournal(found), "a journal taken up cannot be cut to its whole records");
  if (want.answered == vt3::kQuestionCount) {
    return;
  }
  want.answers[static_cast<std::size_t>(want.answered)] = vt3::kNo;
  ++want.answered;
  vt3::RecordAnswer(&found.journal, want.answered, vt3::kNo);
  vt3::JournalCheck check = vt3::JournalCheck::kUnknown;
  const vt3::ReplayedTest again = Replay(fuzz::ReadFile(kFile), check);
  Check(check == vt3::JournalCheck::kRun && !again.damaged && SameTest(again, want),
        "a journal taken up does not read back with its new answer");
}

void CheckFound(vt3::FoundJournal& found, std::string_view bytes) {
  Check(found.check != vt3::JournalCheck::kNothing, "a journal kept that holds nothing");
  Check(fuzz::ReadFile(kFile) == bytes, "a journal changed by being found");
  if (found.check != vt3::JournalCheck::kRun) {
    Check(core::SetJournalAside(found.journal, kAsideAt) && fuzz::ReadFile(kAside) == bytes,
          "a journal set aside is not kept as it was");
    unlink(kAside);
    return;
  }
  CheckTest(found.run);
  Check(found.wholeBytes <= bytes.size() && found.run.damaged == (found.wholeBytes < bytes.size()),
        "whole records beyond the file, or damage not told");
  vt3::JournalCheck check = vt3::JournalCheck::kUnknown;
  const vt3::ReplayedTest whole = Replay(bytes.substr(0, found.wholeBytes), check);
  Check(check == vt3::JournalCheck::kRun && !whole.damaged && SameTest(whole, found.run),
        "the whole records alone give another run");
  if (!found.run.storing) {
    CheckContinued(found);
  }
  core::CloseJournal(found.journal);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  headless::Install(headless::Script());  // the clock of the records
  const std::string_view bytes = fuzz::Bytes(data, size);
  fuzz::WriteFile(kFile, bytes);
  std::vector<vt3::FoundJournal> found = vt3::TakeInterruptedJournals("");
  if (found.empty()) {
    Check(access(kFile, F_OK) != 0, "a journal neither taken nor removed");
    Check(HoldsNothingToLose(bytes), "a journal removed that holds what a respondent did");
    return 0;
  }
  Check(found.size() == 1, "one journal found twice");
  CheckFound(found[0], bytes);
  unlink(kFile);
  return 0;
}
