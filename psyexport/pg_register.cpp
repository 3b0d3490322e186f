#include "psyexport/pg_register.h"

#include <string>
#include <unordered_set>

#include "core/sittings/batteries.h"
#include "psyexport/csv_writer.h"
#include "psyexport/messages.h"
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

// A key is cut from a load's line at its first comma: one holding a comma, a quote or a line
// end would be read as another.
bool FitsKey(std::string_view key) {
  return !key.empty() && key.find_first_of(",\"\r\n") == std::string_view::npos;
}

bool StreamHeld(const RowStream& stream, const HeldTable& held, std::size_t keyCell) {
  if (!stream.begin(held.table)) {
    return false;
  }
  const CsvLayout layout = LayoutOf(held.table);
  std::string lines;
  bool keyed = true;
  for (const Row& row : held.rows) {
    const std::string_view key = row.cells[keyCell].text;
    if (!FitsKey(key)) {
      Tell("таблица " + held.table.name + ": идентификатор «" + std::string(key) +
           "» не годится в ключ; таблица не загружена");
      keyed = false;
      break;
    }
    lines.append(stream.lead).append(key).append(",1,");
    AppendRow(lines, layout, row);
  }
  const bool taken = keyed && stream.lines(lines);
  stream.end(held.table, taken);
  return taken;
}

}  // namespace

HeldTable SittingsTable(const RespondentLinks& links) {
  const std::vector<ValueLabel> ideal = {{"0", "самооценка или не тест Лири"},
                                         {"1", "оценка идеального Я (тест Лири)"}};
  HeldTable held{{kSittings,
                  {TextColumn("sitting_id", "Идентификатор сеанса", 36),
                   TextColumn("respondent_id", "Идентификатор респондента", 36),
                   {"step", "Место теста в батарее", Kind::kInteger, 0, {}, "с 1"},
                   TextColumn("test", "Тест", 9),
                   {"ideal", "Оценка идеального Я", Kind::kInteger, 0, ideal, {}},
                   TextColumn("blank_id", "Идентификатор бланка", 36),
                   {"stored", "Бланк сохранён", Kind::kDateTime, 19, {}, "местное время"}}},
                 {},
                 {}};
  // A respondent erased or deleted from the register takes his sittings off the server.
  std::unordered_set<std::string_view> registered;
  for (const core::Respondent& r : links.reg.respondents) {
    registered.insert(r.id);
  }
  held.rows.reserve(links.sittings.size());
  for (const core::SittingRow& s : links.sittings) {
    if (!registered.contains(s.respondent)) {
      continue;
    }
    Row& row = held.NewRow();
    row.Text(s.sitting);
    row.Text(s.respondent);
    row.Number(s.step);
    row.Text(TestKey(s.test));
    row.Number(s.ideal ? 1 : 0);
    row.Text(s.blank);
    row.Text(held.Keep(StoredText(s.stored)));
  }
  return held;
}

bool IsRegisterTable(std::string_view name) {
  return name == kSittings || name == "respondents";
}

bool StreamRegisterTables(const RowStream& stream, const RespondentLinks& links) {
  const bool respondents = StreamHeld(stream, RespondentsTable(links.reg), kRespondentKeyCell);
  return StreamHeld(stream, SittingsTable(links), kSittingKeyCell) && respondents;
}

}  // namespace psyexport
