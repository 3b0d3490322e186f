#include "psyexport/pg_register.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "core/sittings/batteries.h"
#include "psyexport/csv_writer.h"
#include "psyexport/record_checks.h"
#include "psyexport/respondent_tables.h"
#include "psyexport/respondent_wide.h"

namespace psyexport {

namespace {

constexpr char kSittings[] = "sittings";
constexpr std::size_t kSittingKeyCell = 5;  // blank_id: the sittings table holds each blank once
constexpr std::size_t kRespondentKeyCell = 0;

std::string_view TestKey(core::SittingTest test) {
  for (const core::SittingTestName& name : core::kSittingTestNames) {
    if (name.test == test) {
      return name.key;
    }
  }
  return {};
}

// The rows' lines, each led by the stream's lead, its key and copy 1. The register and the
// sittings table give only identities of the UUID's form, which hold no comma to end a key.
void AppendKeyed(std::string& lines, const RowStream& stream, const HeldTable& held,
                 std::size_t keyCell) {
  const CsvLayout layout = LayoutOf(held.table);
  for (const Row& row : held.rows) {
    lines.append(stream.lead).append(row.cells[keyCell].text).append(",1,");
    AppendRow(lines, layout, row);
  }
}

// The sittings a block at a time, as many as the blanks: only a block's rows are held.
bool StreamSittings(const RowStream& stream, const RespondentLinks& links) {
  constexpr std::size_t kRowsPerBlock = 4096;
  // A respondent erased or deleted from the register takes his sittings off the server.
  std::unordered_set<std::string_view> ids;
  for (const core::Respondent& r : links.reg.respondents) {
    ids.insert(r.id);
  }
  std::vector<bool> registered;
  registered.reserve(links.respondents.size());
  for (const LinkedRespondent& who : links.respondents) {
    registered.push_back(ids.contains(ViewOf(who.id)));
  }
  HeldTable held{SittingsTable(), {}, {}};
  if (!stream.begin(held.table)) {
    return false;
  }
  std::string lines;
  bool taken = true;
  for (std::size_t at = 0; taken && at < links.sittings.size(); at += kRowsPerBlock) {
    held.rows.clear();
    held.texts.clear();
    lines.clear();
    const std::size_t end = std::min(at + kRowsPerBlock, links.sittings.size());
    for (std::size_t i = at; i < end; ++i) {
      if (registered[links.sittings[i].respondent]) {
        AddSittingCells(held, links, links.sittings[i]);
      }
    }
    AppendKeyed(lines, stream, held, kSittingKeyCell);
    taken = stream.lines(lines);
  }
  stream.end(held.table, taken);
  return taken;
}

}  // namespace

Table SittingsTable() {
  const std::vector<ValueLabel> ideal = {{"0", "самооценка или не тест Лири"},
                                         {"1", "оценка идеального Я (тест Лири)"}};
  return {kSittings,
          {TextColumn("sitting_id", "Идентификатор сеанса", 36),
           TextColumn("respondent_id", "Идентификатор респондента", 36),
           {"step", "Место теста в батарее", Kind::kInteger, 0, {}, "с 1"},
           TextColumn("test", "Тест", 9),
           {"ideal", "Оценка идеального Я", Kind::kInteger, 0, ideal, {}},
           TextColumn("blank_id", "Идентификатор бланка", 36),
           {"stored", "Бланк сохранён", Kind::kDateTime, 19, {}, "местное время"}}};
}

void AddSittingCells(HeldTable& held, const RespondentLinks& links, const SittingEntry& s) {
  Row& row = held.NewRow();
  row.Text(SittingOf(links, s));
  row.Text(RespondentOf(links, s));
  row.Number(s.step);
  row.Text(TestKey(s.test));
  row.Number(s.ideal ? 1 : 0);
  row.Text(ViewOf(s.blank));
  row.Text(held.Keep(StoredText(s.stored)));
}

bool IsRegisterTable(std::string_view name) {
  return name == kSittings || name == "respondents";
}

bool StreamRegisterTables(const RowStream& stream, const RespondentLinks& links) {
  const HeldTable respondents = RespondentsTable(links.reg);
  bool taken = stream.begin(respondents.table);
  if (taken) {
    std::string lines;
    AppendKeyed(lines, stream, respondents, kRespondentKeyCell);
    taken = stream.lines(lines);
    stream.end(respondents.table, taken);
  }
  return StreamSittings(stream, links) && taken;
}

}  // namespace psyexport
