#include "psysession/sitting/result_correct.h"

#include <array>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/journal/audit_log.h"
#include "core/sittings/sitting_table.h"
#include "platform/base/clock.h"
#include "platform/base/cp866.h"
#include "psysession/sitting/stored_blank.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/message_box.h"

namespace sitting {

namespace {

constexpr int kMessageRow = 10;

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

void AuditCorrected(const std::string& path, const std::string& blankId) {
  const std::string database = FileNameOf(path);
  const core::AuditEntry entry{core::AuditEvent::kBlankCorrected, "psysession", database, blankId};
  core::AuditFromScreen("", {&entry, 1});
}

// "Исправить данные и в 3 сохранённых бланках (+/-) ?", the noun as the count takes it.
std::string Question(std::size_t n) {
  const bool one = n % 10 == 1 && n % 100 != 11;
  return std::string("Исправить данные и в "_cp) + std::to_string(n) +
         std::string(one ? " сохранённом бланке (+/-) ?"_cp : " сохранённых бланках (+/-) ?"_cp);
}

// "Ямпольского 1, Айзенка 1": how many of each test.
std::string TestsOf(const std::vector<core::BlankToCorrect>& blanks) {
  std::array<std::size_t, core::kSittingTestNames.size()> counts{};
  for (const core::BlankToCorrect& b : blanks) {
    ++counts[static_cast<std::size_t>(b.test)];
  }
  std::string line;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] > 0) {
      line += (line.empty() ? "" : ", ") + std::string(core::kSittingTestNames[i].russian[1]) +
              " " + std::to_string(counts[i]);
    }
  }
  return line;
}

// The blanks the journal names that are not done yet, each corrected, its event written and
// then its place recorded. A blank another station keeps or a database that fails stops the
// correction with its journal kept, so that the next start goes on from there.
void Carry(core::PendingCorrection& c, core::Journal& journal) {
  for (std::size_t i = 0; i < c.blanks.size(); ++i) {
    if (c.done[i]) {
      continue;
    }
    core::CorrectionStepReached(i);
    const core::BlankToCorrect& b = c.blanks[i];
    const ResultDatabase db = DatabaseOf(b.test);
    const core::ResultCorrect result =
        core::CorrectStoredResult(db.path, db.layout, b, c.who, zor::AskWaitOnDatabase);
    if (result == core::ResultCorrect::kBusy || result == core::ResultCorrect::kFailed) {
      const std::string why = result == core::ResultCorrect::kBusy
                                  ? std::string(" занят на другой станции."_cp)
                                  : std::string(" не удалось изменить !"_cp);
      zor::ShowMessage(
          kMessageRow,
          std::string("Не все бланки исправлены: файл "_cp) + FileNameOf(db.path) + why,
          "Остальные будут исправлены при следующем запуске."_cp);
      core::CloseJournal(journal);
      return;
    }
    if (result == core::ResultCorrect::kCorrected) {
      AuditCorrected(db.path, b.blank);
    }
    core::RecordCorrected(journal, i);
  }
  core::RetireJournal(journal);
}

}  // namespace

std::vector<core::BlankToCorrect> StoredResultsOf(const std::string& respondentId) {
  const core::SittingRows rows = core::ReadSittingRows(
      core::kSittingsFileName, core::SittingsOf::kRespondent, respondentId, zor::AskWaitOnDatabase);
  std::vector<core::BlankToCorrect> blanks;
  for (const core::SittingRow& row : rows.rows) {
    if (std::optional<std::string> record = StoredRecord(row.test, row.blank)) {
      blanks.push_back({row.test, row.blank, std::move(*record)});
    }
  }
  return blanks;
}

void OfferResultCorrection(const core::Respondent& was, const core::Respondent& now) {
  if (!core::ChangesResults(was, now)) {
    return;
  }
  core::PendingCorrection c{now, StoredResultsOf(now.id), {}};
  if (c.blanks.empty() ||
      zor::AskKey(kMessageRow, Question(c.blanks.size()), "+-", '-', TestsOf(c.blanks)) != '+') {
    return;
  }
  c.done.assign(c.blanks.size(), false);
  core::Journal journal;
  // Without a journal the correction goes on all the same, as zor's does.
  core::BeginCorrectionJournal(c, journal);
  Carry(c, journal);
}

void FinishCorrections() {
  for (core::FoundJournal<core::PendingCorrection>& f : core::TakePendingCorrections()) {
    if (f.check == core::JournalCheck::kRun && core::ContinueJournal(f)) {
      Carry(f.run, f.journal);
    } else {
      core::SetJournalAside(f.journal, pc::CalendarSeconds());
    }
  }
}

}  // namespace sitting
