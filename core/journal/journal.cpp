/*
 * Writes a test run into a journal as it goes and rebuilds it after an interruption.
 * BeginJournalAt opens the journal with the test, the kind of run and, for a correction, the
 * stored record; the Record functions add what happens next, each payload starting from
 * StampedPayload. ReplayJournal feeds the bytes back: ReadBegin sizes the run for its test, then
 * Apply checks the later records and puts them into ReplayedRun. Writer and reader must keep the
 * same field order, and a value that Apply refuses must not be written.
 */
#include "core/journal/journal.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/journal/companion_payload.h"
#include "core/records/blank_records.h"

namespace zor {

namespace {

// Names new journals and is what TakeInterruptedJournals looks for, so both must use the same
// stem.
constexpr const char* kStem = "zor";

// The record types, as journal.h lists them.
enum class Rec : std::uint8_t {
  // These numbers stand in journals on disk, so a type must keep its own: kPersonal is 2, kResumed
  // is 8.
  kBegin = 1,
  kPersonal,
  kKeys,
  kAnswer,
  kCards,
  kStage,
  kStoring,
  kResumed,
};

constexpr core::JournalLayout kLayout = {"ZOR-JNL1", static_cast<std::uint8_t>(Rec::kBegin),
                                         static_cast<std::uint8_t>(Rec::kStoring)};

// The personal fields of each test's blank: their widths, and for one-character fields the
// characters they may hold.
struct FieldRule {
  std::size_t width;
  // Empty allows any text without a zero byte; otherwise the field must be exactly one of these
  // characters.
  std::string_view only;
};
// In the order in which RecordPersonal gets the fields, since FieldsFit compares them by position.
constexpr FieldRule kPersonalRules[] = {
    {kNameWidth, {}}, {kDateWidth, {}}, {kDateWidth, {}}, {1, "mw"}};
constexpr FieldRule kLearyRules[] = {{1, "01"},        {kNameWidth, {}}, {kNameWidth, {}},
                                     {kDateWidth, {}}, {kDateWidth, {}}, {1, "mw"}};

std::span<const FieldRule> RulesOf(TestKind test) {
  if (test == TestKind::kLeary) {
    return kLearyRules;
  }
  return kPersonalRules;
}

std::size_t RecordSizeOf(TestKind test) {
  switch (test) {
    case TestKind::kYampolsky:
      return yampolsky_record::kSize;
    case TestKind::kLeary:
      return leary_record::kSize;
    case TestKind::kLuscher:
      break;
  }
  return luscher_record::kSize;
}

bool FieldsFit(TestKind test, std::span<const std::string> fields) {
  std::span<const FieldRule> rules = RulesOf(test);
  if (fields.size() != rules.size()) {
    return false;
  }
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const std::string& f = fields[i];
    if (f.size() > rules[i].width || f.find('\0') != std::string::npos) {
      return false;
    }
    if (!rules[i].only.empty() &&
        (f.size() != 1 || rules[i].only.find(f[0]) == std::string::npos)) {
      return false;
    }
  }
  return true;
}

// Accepts a choice still under way: "" and "31" pass, "33" fails on the repeated card and "8" on
// the range.
bool IsCardChoice(std::string_view digits) {
  if (digits.size() > kLuscherCards) {
    return false;
  }
  std::array<bool, kLuscherCards> seen{};
  for (char d : digits) {
    if (d < '0' || d > '7' || seen[static_cast<std::size_t>(d - '0')]) {
      return false;
    }
    seen[static_cast<std::size_t>(d - '0')] = true;
  }
  return true;
}

// The answers a correction starts from, one character per item; none for a new blank.
std::string GivenAnswers(const RunStart& start) {
  if (start.kind != RunKind::kCorrection) {
    return {};
  }
  // RecordToBlank gets a bare pointer, so the record's size must be right already; ReadBegin
  // checks it before calling here.
  const char* record = start.storedRecord.data();
  switch (start.test) {
    case TestKind::kYampolsky: {
      YampolskyBlank blank;
      RecordToBlank(record, blank);
      return std::string(blank.answers, kYampolskyQuestions);
    }
    case TestKind::kLeary: {
      LearyBlank blank;
      RecordToBlank(record, blank);
      return std::string(blank.answers, kLearyStatements);
    }
    case TestKind::kLuscher:
      break;
  }
  LuscherBlank blank;
  RecordToBlank(record, blank);
  return std::string(blank.cardOrder, kLuscherCards);
}

// The milliseconds an answer or a card record ends with; a journal of the older form has none.
std::optional<std::uint32_t> MsOf(core::PayloadReader& r) {
  // Must be asked before the read, so that the end of an older record is not taken for a cut-off
  // one.
  if (!r.ok || r.Done()) {
    return std::nullopt;
  }
  return r.U32();
}

bool ReadBegin(core::PayloadReader& r, ReplayedRun& run) {
  const std::uint8_t test = r.U8();
  const std::uint8_t kind = r.U8();
  if (test > static_cast<std::uint8_t>(TestKind::kLuscher) ||
      kind > static_cast<std::uint8_t>(RunKind::kCorrection)) {
    return false;
  }
  run.start.test = static_cast<TestKind>(test);
  run.start.kind = static_cast<RunKind>(kind);
  if (run.start.kind == RunKind::kCorrection) {
    run.start.storedIndex = r.U32();
    run.start.storedRecord = r.Blob();
    if (run.start.storedRecord.size() != RecordSizeOf(run.start.test)) {
      return false;
    }
  }
  const bool lettered = run.start.test != TestKind::kLuscher;
  // The card test gets no answer slots, so Apply finds the number of a kAnswer record out of range
  // there.
  const std::size_t questions =
      lettered ? static_cast<std::size_t>(QuestionCount(run.start.test)) : 0;
  // A space is an unanswered question. A correction begins with spaces too: its old answers go to
  // BeginTimes alone, so AnswersGiven counts only what this run recorded.
  run.answers.assign(questions, ' ');
  run.seconds.assign(questions, 0);
  core::BeginTimes(run.times, static_cast<std::size_t>(QuestionCount(run.start.test)),
                   GivenAnswers(run.start));
  return r.Done();
}

// A storing record; one written before blanks had companions ends after the record. The run
// takes it only whole.
bool ReadStoring(core::PayloadReader& r, ReplayedRun& run) {
  const std::uint32_t countBefore = r.U32();
  std::string record = r.Blob();
  core::BlankCompanion c;
  core::ReadCompanion(r, c);
  if (!r.Done() || record.size() != RecordSizeOf(run.start.test)) {
    return false;
  }
  run.countBefore = countBefore;
  run.storingRecord = std::move(record);
  run.companion = std::move(c);
  run.storing = true;
  return true;
}

// One record after the first; false for a record that cannot belong to the run.
bool Apply(core::JournalRecord& rec, ReplayedRun& run) {
  core::PayloadReader& r = rec.fields;
  const std::int64_t at = rec.at;
  switch (static_cast<Rec>(rec.type)) {
    case Rec::kPersonal: {
      const std::size_t n = r.U8();
      std::vector<std::string> fields;
      // Stops once the reader fails, so a damaged count does not add up to 255 fields that are not
      // there.
      for (std::size_t i = 0; i < n && r.ok; ++i) {
        fields.push_back(r.Text());
      }
      if (!r.Done() || !FieldsFit(run.start.test, fields)) {
        return false;
      }
      run.personal = std::move(fields);
      return true;
    }
    case Rec::kKeys:
      run.yesKey = r.U16();
      run.noKey = r.U16();
      return r.Done();
    case Rec::kAnswer: {
      const int number = r.U16();
      const char answer = static_cast<char>(r.U8());
      const unsigned seconds = r.U32();
      const std::optional<std::uint32_t> ms = MsOf(r);
      // Numbers run from 1: with 20 answers, 1 goes to slot 0 and 20 to slot 19, while 0 and 21
      // are refused.
      if (!r.Done() || number < 1 || number > static_cast<int>(run.answers.size()) ||
          (answer != '+' && answer != '-')) {
        return false;
      }
      run.answers[static_cast<std::size_t>(number - 1)] = answer;
      run.seconds[static_cast<std::size_t>(number - 1)] = seconds;
      core::TimeAnswer(run.times, number, answer, ms);
      run.lastQuestion = number;
      run.lastAt = at;
      return true;
    }
    case Rec::kCards: {
      std::string digits = r.Text();
      const std::optional<std::uint32_t> ms = MsOf(r);
      if (!r.Done() || run.start.test != TestKind::kLuscher || !IsCardChoice(digits)) {
        return false;
      }
      // Has to come before the move below, after which digits no longer holds the choice.
      core::TimeCards(run.times, digits, ms);
      run.cards = std::move(digits);
      run.cardsRecorded = true;
      run.lastAt = at;
      return true;
    }
    case Rec::kStage: {
      const std::uint8_t stage = r.U8();
      if (!r.Done() || stage > static_cast<std::uint8_t>(RunStage::kAnswersDone)) {
        return false;
      }
      // Keeps the time of the first such record; a repeat later in the journal does not move it.
      if (stage == static_cast<std::uint8_t>(RunStage::kAnswersDone) && run.answersDoneAt == 0) {
        run.answersDoneAt = at;
      }
      // The stage only moves forward: a lower one recorded later leaves it as it is.
      run.stage = std::max(run.stage, static_cast<RunStage>(stage));
      return true;
    }
    case Rec::kStoring:
      return ReadStoring(r, run);
    case Rec::kResumed:
      ++run.pauses;
      core::MarkPause(run.times);
      return r.Done();
    // A second opening record cannot belong to a run already begun; a type unknown to the switch
    // ends at the same false.
    case Rec::kBegin:
      break;
  }
  return false;
}

// Tells CheckOf whether the run has anything in it; a correction that holds only its stored record
// does not count. A yesKey of 0 stands for no keys recorded.
bool RecordedAnything(const ReplayedRun& run) {
  return run.storing || !run.personal.empty() || run.yesKey != 0 || AnswersGiven(run) > 0 ||
         run.cardsRecorded || run.stage != RunStage::kStarted;
}

}  // namespace

bool BeginJournal(const RunStart& start, Journal& journal) {
  return BeginJournalAt(kStem, start, journal);
}

// The fields go in the order ReadBegin takes them; a stored record must have the record size of
// its test, or ReadBegin refuses the journal.
bool BeginJournalAt(const std::string& stem, const RunStart& start, Journal& journal) {
  core::PayloadWriter w = core::StampedPayload();
  w.U8(static_cast<std::uint8_t>(start.test));
  w.U8(static_cast<std::uint8_t>(start.kind));
  if (start.kind == RunKind::kCorrection) {
    w.U32(start.storedIndex);
    w.Blob(start.storedRecord);
  }
  return core::BeginJournal(kLayout, stem, w, journal);
}

// At most 255 fields, as their count is one byte, and they must pass FieldsFit or the replay
// refuses the record. The result of PutRecord is dropped here, as in the other recorders that
// return void.
void RecordPersonal(Journal* journal, std::span<const std::string> fields) {
  core::PayloadWriter w = core::StampedPayload();
  w.U8(static_cast<std::uint8_t>(fields.size()));
  for (const std::string& f : fields) {
    w.Text(f);
  }
  core::PutRecord(journal, Rec::kPersonal, w);
}

void RecordKeys(Journal* journal, pc::KeyCode yes, pc::KeyCode no) {
  core::PayloadWriter w = core::StampedPayload();
  w.U16(yes);
  w.U16(no);
  core::PutRecord(journal, Rec::kKeys, w);
}

void RecordAnswer(Journal* journal, int number, char answer, unsigned seconds, std::uint32_t ms) {
  core::PayloadWriter w = core::StampedPayload();
  w.U16(static_cast<std::uint16_t>(number));
  w.U8(static_cast<std::uint8_t>(answer));
  w.U32(seconds);
  w.U32(ms);
  core::PutRecord(journal, Rec::kAnswer, w);
}

void RecordCards(Journal* journal, std::string_view chosen, std::uint32_t ms) {
  core::PayloadWriter w = core::StampedPayload();
  w.Text(chosen);
  w.U32(ms);
  core::PutRecord(journal, Rec::kCards, w);
}

void RecordStage(Journal* journal, RunStage stage) {
  core::PayloadWriter w = core::StampedPayload();
  w.U8(static_cast<std::uint8_t>(stage));
  core::PutRecord(journal, Rec::kStage, w);
}

// Hands back the result of PutRecord, so the caller can learn whether the record was kept before
// it goes on to store.
bool RecordStoring(Journal& journal, std::uint32_t countBefore, std::string_view record,
                   const core::BlankCompanion& blank) {
  core::PayloadWriter w = core::StampedPayload();
  w.U32(countBefore);
  w.Blob(record);
  core::PutCompanion(w, blank);
  return core::PutRecord(&journal, Rec::kStoring, w);
}

// Holds the stamp alone; on replay it adds one to the pauses and marks one in the times.
void RecordResumed(Journal* journal) {
  core::PutRecord(journal, Rec::kResumed, core::StampedPayload());
}

// Fills the run from scratch. The opening record has to be read first, since ReadBegin sizes the
// answers that Apply indexes.
JournalCheck ReplayJournal(std::span<const std::uint8_t> bytes, ReplayedRun& run,
                           std::size_t& wholeBytes) {
  run = {};
  const core::JournalReading reading = core::ReadJournal(
      bytes, kLayout,
      [&run](core::JournalRecord& begin) {
        run.startedAt = begin.at;
        return ReadBegin(begin.fields, run);
      },
      [&run](core::JournalRecord& rec) { return Apply(rec, run); });
  wholeBytes = reading.wholeBytes;
  run.damaged = reading.damaged;
  return core::CheckOf(reading, RecordedAnything(run));
}

int QuestionCount(TestKind test) {
  switch (test) {
    case TestKind::kYampolsky:
      return static_cast<int>(kYampolskyQuestions);
    case TestKind::kLeary:
      return static_cast<int>(kLearyStatements);
    case TestKind::kLuscher:
      break;
  }
  return static_cast<int>(kLuscherCards);
}

// For the card test this is the number of cards chosen so far, so "31" gives 2.
int AnswersGiven(const ReplayedRun& run) {
  if (run.start.test == TestKind::kLuscher) {
    return static_cast<int>(run.cards.size());
  }
  return static_cast<int>(std::count_if(run.answers.begin(), run.answers.end(),
                                        [](char a) { return a == '+' || a == '-'; }));
}

std::vector<FoundJournal> TakeInterruptedJournals() {
  return core::TakeInterruptedJournals<ReplayedRun>(kStem, ReplayJournal);
}

}  // namespace zor
