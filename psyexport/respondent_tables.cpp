/*
 * Builds the register's two tables, respondents and respondents_wide, and hands them to the
 * writer. When the filter concerns people or sets a prefix, ExportRespondentTables first makes a
 * reduced RespondentLinks with the kept respondents and their sitting rows; otherwise the links go
 * on as they are. WriteRegisterTables then writes both tables from whichever links it gets, adding
 * the KMT summary to the test tables that WideTable searches. PersonColumns and AddPersonCells are
 * the shared start of both tables and must list the same fields in the same order.
 */
#include "psyexport/respondent_tables.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/sittings/kmt_results.h"
#include "psyexport/filters.h"
#include "psyexport/messages.h"
#include "psyexport/record_checks.h"
#include "psyexport/respondent_wide.h"
#include "psyexport/summary_kmt.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

// A date is taken as eight digits and stored as one number, "19840305" as 19840305; a text of
// another length, the empty one included, gives a missing cell.
void AddDateText(Row& row, const std::string& date) {
  if (date.size() == 8) {
    row.Number(std::stoi(date));
  } else {
    row.Missing();
  }
}

bool WriteRegisterTables(const ExportOptions& options, const RespondentLinks& links,
                         const std::vector<TestExport>& tests, std::vector<Table>* written) {
  const bool respondents = WriteHeldTable(options, RespondentsTable(links.reg), written);
  std::vector<TestExport> all = tests;
  all.push_back(KmtSummaryExport(options.folder + "/" + kmt::kResultsFileName));
  HeldTable wide;
  const bool whole = WideTable(links, all, wide);
  // The write stands first in the chain: behind a false flag the && would skip it, and a wide
  // table lacking one test's scores is still to be written.
  return WriteHeldTable(options, wide, written) && respondents && whole;
}

}  // namespace

std::vector<Column> PersonColumns() {
  return {{"respondent_id", "Идентификатор респондента", Kind::kText, 36, {}, "UUID, не меняется"},
          TextColumn("surname", "Фамилия", 30),
          TextColumn("name", "Имя", 30),
          TextColumn("patronymic", "Отчество", 30),
          DateColumn("birth", "День рождения"),
          SexColumn(),
          TextColumn("group", "Группа", 20)};
}

void AddPersonCells(HeldTable& held, Row& row, const core::Respondent& r) {
  row.Text(held.Keep(r.id));
  row.Text(held.Keep(TextOf(r.surname)));
  row.Text(held.Keep(TextOf(r.name)));
  row.Text(held.Keep(TextOf(r.patronymic)));
  AddDateText(row, r.birth);
  row.Text(r.sex == core::Sex::kMale ? "М" : "Ж");
  row.Text(held.Keep(TextOf(r.group)));
}

HeldTable RespondentsTable(const core::Register& reg) {
  HeldTable held{{"respondents", PersonColumns()}, {}, {}};
  held.table.columns.push_back(TextColumn("note", "Примечание", 60));
  held.table.columns.push_back(DateColumn("added", "Дата внесения в реестр"));
  held.rows.reserve(reg.respondents.size());
  for (const core::Respondent& r : reg.respondents) {
    Row& row = held.NewRow();
    AddPersonCells(held, row, r);
    row.Text(held.Keep(TextOf(r.note)));
    AddDateText(row, r.added);
  }
  return held;
}

bool ExportRespondentTables(const ExportOptions& options, const RespondentLinks& links,
                            const std::vector<TestExport>& tests, std::vector<Table>* written) {
  if (links.reg.result != core::RegisterRead::kRead) {
    return true;
  }
  const bool filtered = FiltersPeople(options.filter) || !options.filter.prefix.empty();
  if (!filtered) {
    return WriteRegisterTables(options, links, tests, written);
  }
  RespondentLinks kept;
  kept.reg.result = links.reg.result;
  // The kept sitting rows are copied unchanged and hold indices into these two lists, so both
  // lists go over whole, even with entries no row names any more.
  kept.respondents = links.respondents;
  kept.sittingIds = links.sittingIds;
  for (const core::Respondent& r : links.reg.respondents) {
    if (KeepsRespondent(options.filter, r)) {
      kept.reg.respondents.push_back(r);
    }
  }
  // The set views the identities inside kept.reg, so it is filled only once that vector has
  // stopped growing.
  std::unordered_set<std::string_view> keptIds;
  for (const core::Respondent& r : kept.reg.respondents) {
    keptIds.insert(r.id);
  }
  std::unordered_set<std::string_view> sat;
  for (const SittingEntry& row : links.sittings) {
    const std::string_view respondent = RespondentOf(links, row);
    // Gathered before the filter, so the count for respondents_wide below can also be taken over
    // the full register.
    sat.insert(respondent);
    if (keptIds.contains(respondent)) {
      kept.sittings.push_back(row);
    }
  }
  Tell(KeptLine("respondents", kept.reg.respondents.size(), links.reg.respondents.size()));
  const auto satOf = [&](const core::Register& reg) {
    return std::count_if(reg.respondents.begin(), reg.respondents.end(),
                         [&](const core::Respondent& r) { return sat.contains(r.id); });
  };
  Tell(KeptLine("respondents_wide", static_cast<std::uint64_t>(satOf(kept.reg)),
                static_cast<std::uint64_t>(satOf(links.reg))));
  return WriteRegisterTables(options, kept, tests, written);
}

}  // namespace psyexport
