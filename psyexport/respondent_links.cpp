#include "psyexport/respondent_links.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "core/records/companion_read.h"
#include "psyexport/messages.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

void ReadRegisterOf(const std::string& folder, RespondentLinks& links) {
  const std::string path = folder + "/" + core::kRegisterFileName;
  links.reg = core::ReadRegister(path, nullptr);
  switch (links.reg.result) {
    case core::RegisterRead::kRead:
      if (links.reg.damage != core::RegisterDamage::kNone) {
        Tell("реестр " + path + " повреждён; выгружено то, что в нём цело");
        links.skipped = true;
      }
      return;
    case core::RegisterRead::kMissing:
      return;
    case core::RegisterRead::kBusy:
    case core::RegisterRead::kFailed:
      Tell("не прочитать реестр " + path + ": " +
           (links.reg.result == core::RegisterRead::kBusy ? "он занят"
            : links.reg.fault.err != 0                    ? std::strerror(links.reg.fault.err)
                                       : "это не таблица реестра") +
           "; групп и таблицы респондентов нет");
      links.skipped = true;
      return;
  }
}

void ReadSittingsOf(const std::string& folder, RespondentLinks& links) {
  const std::string path = folder + "/" + core::kSittingsFileName;
  core::SittingRows read = core::ReadSittingRows(path, core::SittingsOf::kAll, {}, nullptr);
  if (read.result == core::SittingsRead::kMissing) {
    return;
  }
  if (read.result != core::SittingsRead::kRead || read.refused != 0) {
    Tell("таблица сеансов " + path + " прочитана не вся; у части бланков нет респондента");
    links.skipped = true;
  }
  links.sittings = std::move(read.rows);
}

}  // namespace

RespondentLinks ReadRespondentLinks(const std::string& folder) {
  RespondentLinks links;
  ReadRegisterOf(folder, links);
  ReadSittingsOf(folder, links);
  // By identity, not by a search of the register for each row: a register of thousands and
  // sittings of a million blanks would take hours.
  std::unordered_map<std::string_view, const core::Respondent*> byId;
  for (const core::Respondent& r : links.reg.respondents) {
    byId.emplace(r.id, &r);
  }
  for (const core::SittingRow& row : links.sittings) {
    const auto who = byId.find(row.respondent);
    links.byBlank[row.blank] = {row.respondent,
                                who != byId.end() ? TextOf(who->second->group) : ""};
  }
  return links;
}

void AddRespondentColumns(Table& table) {
  const std::vector<Column> columns = {
      {"respondent_id",
       "Идентификатор респондента",
       Kind::kText,
       36,
       {},
       "UUID из respondents.dbf; пусто — бланк не из сеанса (нет строки в sittings.dbf)"},
      {"group",
       "Группа респондента",
       Kind::kText,
       40,
       {},
       "из respondents.dbf; пусто — бланк не из сеанса, группа не указана или респондента "
       "в реестре нет"},
  };
  const auto answers = std::find_if(table.columns.begin(), table.columns.end(),
                                    [](const Column& c) { return c.kind == Kind::kAnswer; });
  table.columns.insert(answers, columns.begin(), columns.end());
}

void AddRespondentCells(Row& row, const RespondentLinks& links, std::string_view companion) {
  const auto link = companion.empty() || links.byBlank.empty()
                        ? links.byBlank.end()
                        : links.byBlank.find(core::CellsOf(companion).id);
  if (link == links.byBlank.end()) {
    row.Text({});
    row.Text({});
    return;
  }
  row.Text(link->second.respondent);
  row.Text(link->second.group);
}

}  // namespace psyexport
