/*
 * Writes the progress of a sitting as journal records and rebuilds the sitting from them.
 * BeginSittingJournal writes the opening record, and the Record functions add one record per
 * event. On replay ReadBegin sets up the sitting from the first record, and Apply then moves it on
 * record by record. Both sides name a test by its place, counted from 0 in the list that TestsOf
 * derives from the battery's steps. The payloads carry no field names, so each writer and its
 * reader must agree on the order and width of the fields.
 */
#include "core/sittings/sitting_journal.h"

#include "core/scoring/kmt_texts.h"

namespace core {

namespace {

// The record types, as sitting_journal.h lists them.
enum class Rec : std::uint8_t { kBegin = 1, kTest, kStored, kMissed, kAnswer, kEnd };

constexpr JournalLayout kLayout = {"SIT-JNL1", static_cast<std::uint8_t>(Rec::kBegin),
                                   static_cast<std::uint8_t>(Rec::kEnd)};
constexpr std::size_t kSelfTestQuestions = kmt::kQuestions.size();

void PutPlace(PayloadWriter& w, std::size_t place) {
  w.U8(static_cast<std::uint8_t>(place));
}

void PutPlaceRecord(Journal* journal, Rec type, std::size_t place) {
  PayloadWriter w = StampedPayload();
  PutPlace(w, place);
  PutRecord(journal, type, w);
}

bool ReadBegin(JournalRecord& rec, ReplayedSitting& s) {
  PayloadReader& f = rec.fields;
  s.startedAt = rec.at;
  s.start.id = f.Text();
  s.start.who.id = f.Text();
  s.start.who.surname = f.Text();
  s.start.who.name = f.Text();
  s.start.who.patronymic = f.Text();
  s.start.who.birth = f.Text();
  s.start.who.sex = f.U8() == 1 ? Sex::kFemale : Sex::kMale;
  s.start.who.group = f.Text();
  s.start.battery = f.Text();
  const std::uint8_t steps = f.U8();
  // A payload that breaks off early clears `ok` and ends the loop, whatever the step count says;
  // Done then refuses the record.
  for (std::uint8_t i = 0; i < steps && f.ok; ++i) {
    const std::uint8_t test = f.U8();
    const std::uint8_t ideal = f.U8();
    // Checked before the cast, so that no step holds a test outside kSittingTestNames.
    if (test >= kSittingTestNames.size() || ideal > 1) {
      return false;
    }
    s.start.steps.push_back({static_cast<SittingTest>(test), ideal == 1});
  }
  // The journal holds the steps, not the tests. TestsOf must therefore go on giving the same list
  // for the same steps, or the places in journals already written would mean other tests. The
  // states and blank identities get the same length, so the one check of `place` in Apply covers
  // all three.
  s.tests = TestsOf(s.start.steps);
  s.states.assign(s.tests.size(), TestState::kWaiting);
  s.blankIds.assign(s.tests.size(), {});
  return f.Done() && !s.tests.empty();
}

bool Apply(JournalRecord& rec, ReplayedSitting& s) {
  PayloadReader& f = rec.fields;
  s.lastAt = rec.at;
  // The end record has no place byte, so it is dealt with before one is read.
  if (rec.type == static_cast<std::uint8_t>(Rec::kEnd)) {
    s.ended = true;
    return f.Done();
  }
  const std::size_t place = f.U8();
  if (place >= s.tests.size()) {
    return false;
  }
  switch (static_cast<Rec>(rec.type)) {
    case Rec::kTest:
      s.blankIds[place] = f.Text();
      s.states[place] = TestState::kBegun;
      s.testBegunAt = rec.at;
      // Answers belong to the test begun last. A test begun again after a stop starts with no
      // letters, and its answers must count from question 1 again.
      s.selfTestAnswers.clear();
      BeginTimes(s.selfTestTimes, kSelfTestQuestions);
      return f.Done() && s.blankIds[place].size() == 36;
    case Rec::kStored:
    case Rec::kMissed:
      s.states[place] = rec.type == static_cast<std::uint8_t>(Rec::kStored) ? TestState::kStored
                                                                            : TestState::kMissed;
      return f.Done();
    case Rec::kAnswer: {
      // The number of letters held gives the question that may follow: with two letters, question
      // 3 passes, while 2 or 4 is refused. So the letter at index i is the answer to question i +
      // 1.
      const int question = f.U8();
      const char letter = static_cast<char>(f.U8());
      const std::uint32_t ms = f.U32();
      // Answers come in the order of the questions, to the test begun last.
      if (!f.Done() || s.states[place] != TestState::kBegun ||
          question != static_cast<int>(s.selfTestAnswers.size()) + 1 ||
          question > static_cast<int>(kSelfTestQuestions)) {
        return false;
      }
      s.selfTestAnswers += letter;
      TimeAnswer(s.selfTestTimes, question, letter, ms);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// The step counts from 1 and is shared by both Leary tests. Yampolsky followed by Leary with the
// ideal self gives steps 1, 2 and 2, at places 0, 1 and 2. The ideal self on a step of another
// test adds nothing.
std::vector<SittingTestRun> TestsOf(std::span<const BatteryStep> steps) {
  std::vector<SittingTestRun> tests;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const int step = static_cast<int>(i) + 1;
    tests.push_back({step, steps[i].test, false});
    if (steps[i].test == SittingTest::kLeary && steps[i].idealSelf) {
      tests.push_back({step, SittingTest::kLeary, true});
    }
  }
  return tests;
}

bool BeginSittingJournal(const SittingStart& start, Journal& journal) {
  PayloadWriter w = StampedPayload();
  w.Text(start.id);
  w.Text(start.who.id);
  w.Text(start.who.surname);
  w.Text(start.who.name);
  w.Text(start.who.patronymic);
  w.Text(start.who.birth);
  w.U8(start.who.sex == Sex::kFemale ? 1 : 0);
  w.Text(start.who.group);
  w.Text(start.battery);
  // This count tells ReadBegin how many pairs of bytes follow, a test and its ideal flag for each
  // step.
  w.U8(static_cast<std::uint8_t>(start.steps.size()));
  for (const BatteryStep& step : start.steps) {
    w.U8(static_cast<std::uint8_t>(step.test));
    w.U8(step.idealSelf ? 1 : 0);
  }
  return BeginJournal(kLayout, kSittingJournalStem, w, journal);
}

// The place counts from 0 here and in the records, but from 1 in the name: place 0 of a sitting
// gives a stem ending in "-test1".
std::string TestJournalStem(std::string_view sittingId, std::size_t place) {
  return std::string(kSittingJournalStem) + "-" + std::string(sittingId) + "-test" +
         std::to_string(place + 1);
}

void RecordTestBegun(Journal* journal, std::size_t place, std::string_view blankId) {
  PayloadWriter w = StampedPayload();
  PutPlace(w, place);
  w.Text(blankId);
  PutRecord(journal, Rec::kTest, w);
}

void RecordTestStored(Journal* journal, std::size_t place) {
  PutPlaceRecord(journal, Rec::kStored, place);
}

void RecordTestMissed(Journal* journal, std::size_t place) {
  PutPlaceRecord(journal, Rec::kMissed, place);
}

void RecordSelfTestAnswer(Journal* journal, std::size_t place, int question, char letter,
                          std::uint32_t ms) {
  // The place comes first, as in the other records about a test, because Apply reads it before it
  // looks at the type.
  PayloadWriter w = StampedPayload();
  PutPlace(w, place);
  w.U8(static_cast<std::uint8_t>(question));
  w.U8(static_cast<std::uint8_t>(letter));
  w.U32(ms);
  PutRecord(journal, Rec::kAnswer, w);
}

void RecordSittingEnd(Journal* journal) {
  PutRecord(journal, Rec::kEnd, StampedPayload());
}

JournalCheck ReplaySittingJournal(std::span<const std::uint8_t> bytes, ReplayedSitting& sitting,
                                  std::size_t& wholeBytes) {
  // Emptied first, since ReadBegin appends to the steps and would otherwise add to those of an
  // earlier replay.
  sitting = {};
  const JournalReading reading = ReadJournal(
      bytes, kLayout, [&sitting](JournalRecord& begin) { return ReadBegin(begin, sitting); },
      [&sitting](JournalRecord& rec) { return Apply(rec, sitting); });
  wholeBytes = reading.wholeBytes;
  sitting.damaged = reading.damaged;
  // A sitting that has begun holds its respondent and battery: worth going on with until it
  // ended.
  return CheckOf(reading, !sitting.tests.empty() && !sitting.ended);
}

std::vector<FoundSitting> TakeInterruptedSittings() {
  return TakeInterruptedJournals<ReplayedSitting>(kSittingJournalStem, ReplaySittingJournal);
}

}  // namespace core
