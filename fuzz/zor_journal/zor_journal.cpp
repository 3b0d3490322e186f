// A journal of zor as a crash, a failing disk or a user may leave it, damaged in any way,
// found at the start, with what holds for every journal (fuzz/journal_harness.h). A run given
// back has the answers of its test, only "+" and "-", and cards that are a choice of the
// eight; answers, cards and a store are what a respondent did.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/journal/journal.h"
#include "core/journal/journal_blanks.h"
#include "core/records/blank_records.h"
#include "fuzz/harness_support.h"
#include "fuzz/journal_harness.h"
#include "platform/headless/headless.h"

namespace {

using fuzz::Check;

// As journal.h lists them: answer, cards, storing.
constexpr std::array<std::uint8_t, 3> kDoneTypes = {4, 5, 7};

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

// The first question answered "+", or the next card chosen.
bool GoOn(zor::Journal& journal, zor::ReplayedRun& want) {
  if (want.start.test != zor::TestKind::kLuscher) {
    want.answers[0] = '+';
    zor::RecordAnswer(&journal, 1, '+', 1, 1000);
    return true;
  }
  if (want.cards.size() == zor::kLuscherCards) {
    return false;
  }
  want.cards +=
      std::string_view("01234567")[std::string_view("01234567").find_first_not_of(want.cards)];
  zor::RecordCards(&journal, want.cards, 500);
  return true;
}

const fuzz::JournalProgram<zor::ReplayedRun> kZor = {
    .file = "zor.jnl",
    .magic = "ZOR-JNL1",
    .doneTypes = kDoneTypes,
    .take = [] { return zor::TakeInterruptedJournals(); },
    .replay = zor::ReplayJournal,
    .checkRun = CheckRun,
    .same = SameRun,
    .goOn = GoOn,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  headless::Install(headless::Script());  // the clock of the records
  fuzz::CheckJournal(kZor, fuzz::Bytes(data, size));
  return 0;
}
