/*
 * Keeps a test run as journal records and rebuilds the run from them. Each Record function writes
 * a stamped payload whose field order its reader repeats, so the two must change together. On
 * replay core::ReadJournal hands the begin record to one lambda and each later one to Apply, which
 * updates the same ReplayedTest; a record that returns false ends the replay there, and what was
 * taken before it still counts.
 */
#include "core/journal/vt3_journal.h"

#include <optional>

#include "core/journal/companion_payload.h"

namespace vt3 {

namespace {

constexpr std::size_t kTextWidth = 15;

// The record types, as vt3_journal.h lists them.
enum class Rec : std::uint8_t { kBegin = 1, kRespondent, kAnswer, kStoring, kResumed };

// With kStoring as the last type, ReadJournal refuses whatever follows it, even a kResumed record.
constexpr core::JournalLayout kLayout = {"VT3-JNL1", static_cast<std::uint8_t>(Rec::kBegin),
                                         static_cast<std::uint8_t>(Rec::kStoring)};

std::string StemOf(const std::string& dataDir) {
  return dataDir + "vt3";
}

// Counts bytes, not letters: 15 pass and 16 do not. A NUL inside the text is refused as well.
bool IsText(const std::string& text) {
  return text.size() <= kTextWidth && text.find('\0') == std::string::npos;
}

bool ReadRespondent(core::PayloadReader& r, ReplayedTest& test) {
  const int fields = r.U8();
  // Filled apart from `test`, so a record refused below leaves the respondent and fieldsDone of
  // the record before it in place.
  RespondentData d;
  d.surname = r.Text();
  d.firstName = r.Text();
  d.patronymic = r.Text();
  d.workplace = r.Text();
  d.respondentSex = r.U8();
  d.birthYear = static_cast<std::int16_t>(r.U16());
  // A stored year of 0x8000 or more turns negative in the 16-bit signed field and is refused by
  // the last test. Done() is asked after every field has been read, so bytes left over refuse the
  // record too.
  if (!r.Done() || fields > kRespondentFields || !IsText(d.surname) || !IsText(d.firstName) ||
      !IsText(d.patronymic) || !IsText(d.workplace) ||
      (d.respondentSex != kMale && d.respondentSex != kFemale) || d.birthYear < 0) {
    return false;
  }
  test.respondent = std::move(d);
  test.fieldsDone = fields;
  return true;
}

bool ReadAnswer(core::PayloadReader& r, std::int64_t at, ReplayedTest& test) {
  const int number = r.U8();
  const auto answer = static_cast<std::int16_t>(r.U8());
  // A journal of the older form recorded no milliseconds.
  const std::optional<std::uint32_t> ms =
      r.ok && !r.Done() ? std::optional<std::uint32_t>(r.U32()) : std::nullopt;
  // After 4 answers only number 5 is accepted, so a repeated or skipped question stops the replay.
  // This also keeps the index below within the array.
  if (!r.Done() || number != test.answered + 1 || number > kQuestionCount ||
      (answer != kYes && answer != kNo)) {
    return false;
  }
  test.answers[static_cast<std::size_t>(number - 1)] = answer;
  test.answered = number;
  test.lastAt = at;
  // Journal times are whole seconds, so the milliseconds are divided down: an answer at 1000 that
  // took 2700 ms puts the first question at 998. Without milliseconds the answer's own time is
  // used.
  if (number == 1) test.questionsAt = at - static_cast<std::int64_t>(ms.value_or(0) / 1000);
  core::TimeAnswer(test.times, number, AnswerMark(answer), ms);
  return true;
}

// One record after the first; false for one that cannot belong to the run.
bool Apply(core::JournalRecord& rec, ReplayedTest& test) {
  core::PayloadReader& r = rec.fields;
  const std::int64_t at = rec.at;
  switch (static_cast<Rec>(rec.type)) {
    case Rec::kRespondent:
      return ReadRespondent(r, test);
    case Rec::kAnswer:
      return ReadAnswer(r, at, test);
    case Rec::kStoring:
      test.recordsBefore = r.U32();
      test.storing = true;
      core::ReadCompanion(r, test.companion);
      return r.Done() && test.answered == kQuestionCount;
    case Rec::kResumed:
      ++test.pauses;
      core::MarkPause(test.times);
      return r.Done();
    // ReadJournal has already refused a second begin record; this case and any unlisted type fall
    // through to false.
    case Rec::kBegin:
      break;
  }
  return false;
}

}  // namespace

bool BeginJournal(const std::string& dataDir, Journal& journal) {
  return BeginJournalAt(StemOf(dataDir), journal);
}

bool BeginJournalAt(const std::string& stem, Journal& journal) {
  return core::BeginJournal(kLayout, stem, core::StampedPayload(), journal);
}

void RecordRespondent(Journal* journal, const RespondentData& data, int fieldsDone) {
  core::PayloadWriter w = core::StampedPayload();
  w.U8(static_cast<std::uint8_t>(fieldsDone));
  w.Text(data.surname);
  w.Text(data.firstName);
  w.Text(data.patronymic);
  w.Text(data.workplace);
  w.U8(data.respondentSex);
  w.U16(static_cast<std::uint16_t>(data.birthYear));
  core::PutRecord(journal, Rec::kRespondent, w);
}

void RecordAnswer(Journal* journal, int number, std::int16_t answer, std::uint32_t ms) {
  core::PayloadWriter w = core::StampedPayload();
  w.U8(static_cast<std::uint8_t>(number));
  w.U8(static_cast<std::uint8_t>(answer));
  w.U32(ms);
  core::PutRecord(journal, Rec::kAnswer, w);
}

void RecordStoring(Journal* journal, std::uint32_t recordsBefore,
                   const core::BlankCompanion& blank) {
  core::PayloadWriter w = core::StampedPayload();
  w.U32(recordsBefore);
  core::PutCompanion(w, blank);
  core::PutRecord(journal, Rec::kStoring, w);
}

void RecordResumed(Journal* journal) {
  core::PutRecord(journal, Rec::kResumed, core::StampedPayload());
}

char AnswerMark(std::int16_t answer) {
  // Anything but kYes gives '-'. ReadAnswer has let only kYes and kNo through by the time it calls
  // this.
  return answer == kYes ? '+' : '-';
}

JournalCheck ReplayJournal(std::span<const std::uint8_t> bytes, ReplayedTest& test,
                           std::size_t& wholeBytes) {
  // Clears what an earlier replay left, since the answers are counted up from zero.
  test = {};
  const core::JournalReading reading = core::ReadJournal(
      bytes, kLayout,
      [&test](core::JournalRecord& begin) {
        test.startedAt = begin.at;
        // The begin record is handed over first, so the times are set up before an answer or a
        // pause reaches them.
        core::BeginTimes(test.times, kQuestionCount);
        return begin.fields.Done();
      },
      [&test](core::JournalRecord& rec) { return Apply(rec, test); });
  wholeBytes = reading.wholeBytes;
  test.damaged = reading.damaged;
  // A begin record followed only by kResumed records counts as having recorded nothing, and so
  // does a respondent record with no field done.
  return core::CheckOf(reading, test.fieldsDone > 0 || test.answered > 0);
}

std::vector<FoundJournal> TakeInterruptedJournals(const std::string& dataDir) {
  return core::TakeInterruptedJournals<ReplayedTest>(StemOf(dataDir), ReplayJournal);
}

}  // namespace vt3
