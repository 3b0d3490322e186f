/*
 * Keeps one slot per item while answers arrive and turns the slots into rows afterwards.
 * BeginTimes sizes the slots, TimeAnswer fills one, and TimeCards goes through TimeAnswer for
 * newly chosen cards. A pause mark waits in the shared state until the next accepted answer takes
 * it. CorrectedRows works on finished rows alone.
 */
#include "core/records/item_times.h"

#include <algorithm>

namespace core {

void BeginTimes(AnswerTimes& times, std::size_t count, std::string_view given) {
  times = {};
  times.items.assign(count, {});
  for (std::size_t i = 0; i < count && i < given.size(); ++i) {
    times.items[i].answer = given[i];
    times.items[i].given = given[i] != ' ';
  }
}

void TimeAnswer(AnswerTimes& times, int number, char answer, std::optional<std::uint32_t> ms) {
  if (number < 1 || static_cast<std::size_t>(number) > times.items.size()) {
    return;
  }
  ItemTime& t = times.items[static_cast<std::size_t>(number - 1)];
  // A card taken back leaves its answer in the slot, so another card there counts as a change,
  // while a first answer does not.
  if (t.answer != ' ' && t.answer != answer) {
    ++t.changes;
  }
  t.answer = answer;
  t.given = true;
  t.timed = ms.has_value();
  t.ms = ms.value_or(0);
  t.paused = times.pausePending;
  times.pausePending = false;
}

void TimeCards(AnswerTimes& times, std::string_view chosen, std::optional<std::uint32_t> ms) {
  std::size_t given = 0;
  while (given < times.items.size() && times.items[given].given) {
    ++given;
  }
  for (std::size_t i = chosen.size(); i < times.items.size(); ++i) {
    times.items[i].given = false;
  }
  // With 3 places given and 5 chosen, places 4 and 5 are entered and only place 5 gets the
  // milliseconds; with 2 chosen, nothing is timed.
  for (std::size_t i = given; i < chosen.size() && i < times.items.size(); ++i) {
    const bool last = i + 1 == chosen.size();
    TimeAnswer(times, static_cast<int>(i + 1), chosen[i], last ? ms : std::nullopt);
  }
}

void MarkPause(AnswerTimes& times) {
  times.pausePending = true;
}

std::vector<ItemRow> ItemRowsOf(const AnswerTimes& times) {
  std::vector<ItemRow> rows;
  for (std::size_t i = 0; i < times.items.size(); ++i) {
    const ItemTime& t = times.items[i];
    if (t.given && t.timed) {
      rows.push_back({static_cast<std::uint16_t>(i + 1), t.answer, t.ms, t.changes, t.paused});
    }
  }
  return rows;
}

std::vector<ItemRow> CorrectedRows(std::span<const ItemRow> first,
                                   std::span<const ItemRow> correction) {
  std::vector<ItemRow> rows(first.begin(), first.end());
  for (const ItemRow& c : correction) {
    auto at =
        std::find_if(rows.begin(), rows.end(), [&](const ItemRow& r) { return r.item == c.item; });
    if (at == rows.end()) {
      rows.push_back(c);
      continue;
    }
    // Summed before the row may be overwritten: 2 earlier changes and 1 in the correction leave 3,
    // whichever milliseconds stay.
    const std::uint16_t changes = static_cast<std::uint16_t>(at->changes + c.changes);
    if (c.changes > 0 || c.answer != at->answer) {
      *at = c;
    }
    at->changes = changes;
  }
  std::sort(rows.begin(), rows.end(),
            [](const ItemRow& a, const ItemRow& b) { return a.item < b.item; });
  return rows;
}

}  // namespace core
