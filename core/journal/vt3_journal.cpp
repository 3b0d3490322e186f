#include "core/journal/vt3_journal.h"

#include <string_view>

#include "platform/base/clock.h"

namespace vt3 {

namespace {

constexpr std::string_view kMagic = "VT3-JNL1";
constexpr std::string_view kExtension = "jnl";
constexpr std::size_t kTextWidth = 15;

// The record types, as journal.h lists them.
enum class Rec : std::uint8_t { kBegin = 1, kRespondent, kAnswer, kStoring };

std::string StemOf(const std::string& dataDir) {
  return dataDir + "vt3";
}

core::PayloadWriter Stamped() {
  core::PayloadWriter w;
  w.U64(static_cast<std::uint64_t>(pc::CalendarSeconds()));
  return w;
}

void Put(Journal* journal, Rec type, const core::PayloadWriter& w) {
  if (journal != nullptr && journal->log.fd >= 0) {
    core::AppendLog(journal->log, static_cast<std::uint8_t>(type), w.bytes);
  }
}

bool IsText(const std::string& text) {
  return text.size() <= kTextWidth && text.find('\0') == std::string::npos;
}

bool ReadRespondent(core::PayloadReader& r, ReplayedTest& test) {
  const int fields = r.U8();
  RespondentData d;
  d.surname = r.Text();
  d.firstName = r.Text();
  d.patronymic = r.Text();
  d.workplace = r.Text();
  d.respondentSex = r.U8();
  d.birthYear = static_cast<std::int16_t>(r.U16());
  if (!r.Done() || fields > kRespondentFields || !IsText(d.surname) || !IsText(d.firstName) ||
      !IsText(d.patronymic) || !IsText(d.workplace) ||
      (d.respondentSex != kMale && d.respondentSex != kFemale) || d.birthYear < 0) {
    return false;
  }
  test.respondent = std::move(d);
  test.fieldsDone = fields;
  return true;
}

// One record after the first; false for one that cannot belong to the run.
bool Apply(const core::LogRecord& rec, ReplayedTest& test) {
  core::PayloadReader r{rec.payload};
  const auto at = static_cast<std::int64_t>(r.U64());
  switch (static_cast<Rec>(rec.type)) {
    case Rec::kRespondent:
      return ReadRespondent(r, test);
    case Rec::kAnswer: {
      const int number = r.U8();
      const int answer = r.U8();
      if (!r.Done() || number != test.answered + 1 || number > kQuestionCount ||
          (answer != kYes && answer != kNo)) {
        return false;
      }
      test.answers[static_cast<std::size_t>(number - 1)] = static_cast<std::int16_t>(answer);
      test.answered = number;
      test.lastAt = at;
      return true;
    }
    case Rec::kStoring:
      test.recordsBefore = r.U32();
      test.storing = true;
      return r.Done() && test.answered == kQuestionCount;
    case Rec::kBegin:
      break;
  }
  return false;
}

}  // namespace

bool BeginJournal(const std::string& dataDir, Journal& journal) {
  if (!core::CreateLog(StemOf(dataDir), kExtension, kMagic, journal.log)) {
    return false;
  }
  if (!core::AppendLog(journal.log, static_cast<std::uint8_t>(Rec::kBegin), Stamped().bytes)) {
    core::RemoveLog(journal.log);
    return false;
  }
  return true;
}

void RecordRespondent(Journal* journal, const RespondentData& data, int fieldsDone) {
  core::PayloadWriter w = Stamped();
  w.U8(static_cast<std::uint8_t>(fieldsDone));
  w.Text(data.surname);
  w.Text(data.firstName);
  w.Text(data.patronymic);
  w.Text(data.workplace);
  w.U8(data.respondentSex);
  w.U16(static_cast<std::uint16_t>(data.birthYear));
  Put(journal, Rec::kRespondent, w);
}

void RecordAnswer(Journal* journal, int number, std::int16_t answer) {
  core::PayloadWriter w = Stamped();
  w.U8(static_cast<std::uint8_t>(number));
  w.U8(static_cast<std::uint8_t>(answer));
  Put(journal, Rec::kAnswer, w);
}

void RecordStoring(Journal* journal, std::uint32_t recordsBefore) {
  core::PayloadWriter w = Stamped();
  w.U32(recordsBefore);
  Put(journal, Rec::kStoring, w);
}

JournalCheck ReplayJournal(std::span<const std::uint8_t> bytes, ReplayedTest& test,
                           std::size_t& wholeBytes) {
  test = {};
  // The begin record first; nothing follows the record of the store, which ends the run.
  const core::TakenRecords taken =
      core::TakeRecords(bytes, kMagic, [&test](const core::LogRecord& rec, std::size_t index) {
        if (index == 0) {
          core::PayloadReader begin{rec.payload};
          test.startedAt = static_cast<std::int64_t>(begin.U64());
          return static_cast<Rec>(rec.type) == Rec::kBegin && begin.Done();
        }
        return !test.storing && Apply(rec, test);
      });
  wholeBytes = taken.wholeBytes;
  if (!taken.layoutKnown || (taken.taken == 0 && taken.dropped)) {
    return JournalCheck::kUnknown;
  }
  test.damaged = taken.dropped;
  return test.fieldsDone > 0 || test.answered > 0 ? JournalCheck::kRun : JournalCheck::kNothing;
}

std::vector<FoundJournal> TakeLeftJournals(const std::string& dataDir) {
  std::vector<FoundJournal> found;
  for (core::LeftLog& left : core::TakeLeftLogs(StemOf(dataDir), kExtension)) {
    FoundJournal f;
    f.journal.log = std::move(left.log);
    if (left.read) {
      f.check = ReplayJournal(left.bytes, f.test, f.wholeBytes);
    }
    if (f.check == JournalCheck::kNothing) {
      core::RemoveLog(f.journal.log);
      continue;
    }
    found.push_back(std::move(f));
  }
  return found;
}

bool ContinueJournal(FoundJournal& found) {
  return core::CutLog(found.journal.log, found.wholeBytes);
}

bool SetJournalAside(Journal& journal, const std::string& dataDir, std::int64_t when) {
  return core::SetLogAside(journal.log, StemOf(dataDir), kExtension, when);
}

void RetireJournal(Journal& journal) {
  core::RemoveLog(journal.log);
}

void CloseJournal(Journal& journal) {
  core::CloseLog(journal.log);
}

}  // namespace vt3
