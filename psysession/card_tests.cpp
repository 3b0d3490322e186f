/*
 * Turns a respondent's rows of the sittings table into display lines, one per test. TakenTestsOf
 * reads the rows and passes each to TestLine, which joins the day, the padded title and the
 * figures computed from the stored blank. Lines and rows share their indexes, while a message line
 * comes with no rows at all.
 */
#include "psysession/card_tests.h"

#include <optional>

#include "core/records/companions.h"
#include "platform/base/cp866.h"
#include "psysession/respondent_form.h"
#include "psysession/sitting/stored_blank.h"

namespace psysession {

namespace {

constexpr std::size_t kTitleWidth = 30;

// "YYYY-MM-DD ..." as the register shows dates.
std::string DayOf(std::int64_t seconds) {
  const std::string text = core::RowTimeText(seconds);
  if (text.size() < 10) {
    // Ten blanks take the place of a date, so the titles stay aligned.
    return std::string(10, ' ');
  }
  // "2024-05-17 10:30" is passed on as "20240517".
  return FormDate(text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2));
}

std::string TestLine(const core::SittingRow& row) {
  std::string title(core::NameOf(row.test).title);
  if (row.ideal) {
    title += " (идеал)"_cp;
  }
  // Cuts a long title as well as padding a short one; in CP866 a byte is one character.
  title.resize(kTitleWidth, ' ');
  const std::optional<std::string> record = sitting::StoredRecord(row.test, row.blank);
  const std::string figures =
      record ? sitting::FiguresOf(row.test, *record) : std::string("результат не найден"_cp);
  return DayOf(row.stored) + "  " + title + figures;
}

}  // namespace

TakenTests TakenTestsOf(std::string_view respondentId) {
  core::SittingRows read = core::ReadSittingRows(
      core::kSittingsFileName, core::SittingsOf::kRespondent, respondentId, nullptr);
  if (read.result == core::SittingsRead::kBusy || read.result == core::SittingsRead::kFailed) {
    return {{std::string("Таблица сеансов sittings.dbf сейчас не читается."_cp)}, {}};
  }
  if (read.rows.empty()) {
    return {{std::string("Пройденных тестов нет."_cp)}, {}};
  }
  TakenTests taken;
  for (const core::SittingRow& row : read.rows) {
    taken.lines.push_back(TestLine(row));
  }
  // Moved only after the loop, which still reads the rows.
  taken.rows = std::move(read.rows);
  return taken;
}

}  // namespace psysession
