// The journal of a sitting: which respondent takes which battery, and how far the tests have
// come, on the disk before each test begins and after each is stored, so that a sitting cut
// short at any question is taken up again at the same test (whose own journal goes on at the
// same question) and no stored test is asked again.
//
// One file per sitting in the working folder, as zor's journals lie: sitting.jnl, or
// sitting-2.jnl, ... beside one that another station holds (run_journal.h), with the magic
// "SIT-JNL1". Every record's payload starts with the calendar time it was written (8 bytes),
// then, integers little-endian and texts after a length byte:
//   1 begin    the sitting's identity, the respondent (identifier, surname, name, patronymic,
//              birth date, sex 0 male 1 female, group), the battery's name, its steps (1 byte
//              each: the test, then 1 for the ideal self)
//   2 test     a test begins: its place among the sitting's tests (1), the identity its blank
//              is to have (text)
//   3 stored   the test's place (1): its blank and its sittings row are stored
//   4 missed   the test's place (1): its blank could not be stored, the sitting went on
//   5 answer   the self-test: its place (1), the question from 1 (1), the letter (1) and the
//              milliseconds from the question shown to the answer (4)
//   6 end      the sitting is over; nothing follows
// A test's own journal is named by the sitting and the test's place (TestJournalStem), so that
// neither zor nor vt3 offers it at their start.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/journal/run_journal.h"
#include "core/records/item_times.h"
#include "core/records/respondents.h"
#include "core/sittings/batteries.h"

namespace core {

inline constexpr const char* kSittingJournalStem = "sitting";

// A test of a sitting: a battery's step, the Leary step with the ideal self giving two.
struct SittingTestRun {
  int step = 1;  // from 1
  SittingTest test = SittingTest::kYampolsky;
  bool ideal = false;
  bool operator==(const SittingTestRun&) const = default;
};
std::vector<SittingTestRun> TestsOf(std::span<const BatteryStep> steps);

struct SittingStart {
  std::string id;
  Respondent who;  // identifier, names, birth date, sex and group
  std::string battery;
  std::vector<BatteryStep> steps;
};

bool BeginSittingJournal(const SittingStart& start, Journal& journal);
// The stem of the journal of the sitting's test at `place` (from 0).
std::string TestJournalStem(std::string_view sittingId, std::size_t place);

void RecordTestBegun(Journal* journal, std::size_t place, std::string_view blankId);
void RecordTestStored(Journal* journal, std::size_t place);
void RecordTestMissed(Journal* journal, std::size_t place);
void RecordSelfTestAnswer(Journal* journal, std::size_t place, int question, char letter,
                          std::uint32_t ms);
void RecordSittingEnd(Journal* journal);

enum class TestState : std::uint8_t { kWaiting, kBegun, kStored, kMissed };

struct ReplayedSitting {
  SittingStart start;
  std::int64_t startedAt = 0;
  std::int64_t lastAt = 0;
  std::vector<SittingTestRun> tests;
  std::vector<TestState> states;      // per test
  std::vector<std::string> blankIds;  // per test: the identity given when it began
  std::int64_t testBegunAt = 0;       // when the test begun last began
  std::string selfTestAnswers;        // the letters given so far, of the test begun last
  AnswerTimes selfTestTimes;
  bool ended = false;
  bool damaged = false;
};

JournalCheck ReplaySittingJournal(std::span<const std::uint8_t> bytes, ReplayedSitting& sitting,
                                  std::size_t& wholeBytes);

using FoundSitting = FoundJournal<ReplayedSitting>;
// Every sitting journal of the working folder that no other station holds.
std::vector<FoundSitting> TakeInterruptedSittings();

}  // namespace core
