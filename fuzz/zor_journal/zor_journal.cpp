// A journal of zor as a crash, a failing disk or a user may leave it, damaged in any way,
// found at the start. Only a journal that holds nothing to lose is removed: no answer, no card,
// no store, and nothing after its whole records. Any other is kept as it was; what it gives
// back is a part of a run of its test, which the whole records alone give back the same, and
// which taken up goes on after them.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/journal.h"
#include "core/journal/journal_blanks.h"
#include "core/journal/record_log.h"
#include "core/records/blank_records.h"
#include "fuzz/harness_support.h"
#include "platform/headless/headless.h"

namespace {

using fuzz::Check;

constexpr const char* kFile = "zor.jnl";
constexpr std::int64_t kAsideAt = 1797163200;
constexpr const char* kAside = "zor-aside-20261213-120000.jnl";

// The record types that hold what a respondent did, as journal.h lists them.
constexpr std::uint8_t kAnswer = 4, kCards = 5, kStoring = 7;

bool HoldsNothingToLose(std::string_view bytes) {
  if (bytes.empty()) {
    return true;
  }
  const core::LogContents log = core::ParseLog(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, "ZOR-JNL1");
  return log.layoutKnown && !log.tailDropped &&
         std::none_of(log.records.begin(), log.records.end(), [](const core::LogRecord& r) {
           return r.type == kAnswer || r.type == kCards || r.type == kStoring;
         });
}

void CheckRun(const zor::ReplayedRun& run) {
  const bool luscher = run.start.test == zor::TestKind::kLuscher;
  const std::size_t questions =
      luscher ? 0 : static_cast<std::size_t>(zor::QuestionCount(run.start.test));
  Check(run.answers.size() == questions && run.seconds.size() == questions,
        "answers of another test");
  Check(run.answers.find_first_not_of("+- ") == std::string::npos, "an answer other than + and -");
  std::string cards = run.cards;
  std::sort(cards.begin(), cards.end());
  Check(cards.size() <= zor::kLuscherCards &&
            std::adjacent_find(cards.begin(), cards.end()) == cards.end() &&
            cards.find_first_not_of("01234567") == std::string::npos,
        "cards that are no choice");
  Check(zor::RespondentOf(run).size() <= zor::kNameWidth, "a respondent longer than the form");
}

bool SameRun(const zor::ReplayedRun& a, const zor::ReplayedRun& b) {
  return a.start.test == b.start.test && a.start.kind == b.start.kind && a.personal == b.personal &&
         a.answers == b.answers && a.cards == b.cards && a.stage == b.stage &&
         a.storing == b.storing && a.storingRecord == b.storingRecord;
}

zor::ReplayedRun Replay(std::string_view bytes, zor::JournalCheck& check, std::size_t& whole) {
  zor::ReplayedRun run;
  check = zor::ReplayJournal({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                             run, whole);
  return run;
}

// Taken up: one more answer or card goes after the whole records and reads back with them.
void CheckContinued(zor::FoundJournal& found) {
  zor::ReplayedRun want = found.run;
  Check(core::ContinueJournal(found), "a journal taken up cannot be cut to its whole records");
  if (want.start.test == zor::TestKind::kLuscher) {
    if (want.cards.size() == zor::kLuscherCards) {
      return;
    }
    const char next =
        static_cast<char>('0' + std::string_view("01234567").find_first_not_of(want.cards));
    want.cards += next;
    zor::RecordCards(&found.journal, want.cards);
  } else {
    want.answers[0] = '+';
    zor::RecordAnswer(&found.journal, 1, '+', 1);
  }
  zor::JournalCheck check = zor::JournalCheck::kUnknown;
  std::size_t whole = 0;
  const std::string bytes = fuzz::ReadFile(kFile);
  const zor::ReplayedRun again = Replay(bytes, check, whole);
  Check(check == zor::JournalCheck::kRun && !again.damaged && whole == bytes.size() &&
            SameRun(again, want),
        "a journal taken up does not read back with its new answer");
}

void CheckFound(zor::FoundJournal& found, std::string_view bytes) {
  Check(found.check != zor::JournalCheck::kNothing, "a journal kept that holds nothing");
  Check(fuzz::ReadFile(kFile) == bytes, "a journal changed by being found");
  if (found.check != zor::JournalCheck::kRun) {
    Check(core::SetJournalAside(found.journal, kAsideAt) && fuzz::ReadFile(kAside) == bytes,
          "a journal set aside is not kept as it was");
    unlink(kAside);
    return;
  }
  CheckRun(found.run);
  Check(found.wholeBytes <= bytes.size() && found.run.damaged == (found.wholeBytes < bytes.size()),
        "whole records beyond the file, or damage not told");
  zor::JournalCheck check = zor::JournalCheck::kUnknown;
  std::size_t whole = 0;
  const zor::ReplayedRun wholeRun = Replay(bytes.substr(0, found.wholeBytes), check, whole);
  Check(check == zor::JournalCheck::kRun && !wholeRun.damaged && SameRun(wholeRun, found.run),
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
  std::vector<zor::FoundJournal> found = zor::TakeInterruptedJournals();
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
