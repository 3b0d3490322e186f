// How each answer of a run came about: the milliseconds from the moment its question (or the
// card screen, or the previous card chosen) was shown to the answer, how often the answer was
// changed, and whether the run had been interrupted and taken up again just before it. The
// screens keep them as the respondent answers; a journal read back keeps them the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace core {

// One answer as the items table keeps it (companion_items.h).
struct ItemRow {
  std::uint16_t item = 0;  // from 1: the question, or the place of the card in the order
  char answer = ' ';       // '+' or '-', or the colour digit chosen
  std::uint32_t ms = 0;
  std::uint16_t changes = 0;
  bool paused = false;  // the first answer after the run was taken up again
  bool operator==(const ItemRow&) const = default;
};

struct ItemTime {
  char answer = ' ';  // the last answer given, kept while a card is taken back
  bool given = false;
  bool timed = false;  // a journal of the older form recorded no milliseconds
  std::uint32_t ms = 0;
  std::uint16_t changes = 0;
  bool paused = false;
};

struct AnswerTimes {
  std::vector<ItemTime> items;
  bool pausePending = false;
};

// `count` items, none answered; `given` (one character per item, ' ' none) holds the answers
// a correction starts from, which count as given but untimed.
void BeginTimes(AnswerTimes& times, std::size_t count, std::string_view given = {});
// Item `number` (from 1) answered; a different answer than the one it had is a change.
void TimeAnswer(AnswerTimes& times, int number, char answer, std::optional<std::uint32_t> ms);
// The cards chosen so far, in order: the places beyond them taken back, a new one chosen after
// `ms`. A place chosen again with another card is a change.
void TimeCards(AnswerTimes& times, std::string_view chosen, std::optional<std::uint32_t> ms);
// The run is taken up again: the next answer is marked.
void MarkPause(AnswerTimes& times);

// The rows of the answers given with their times, in item order.
std::vector<ItemRow> ItemRowsOf(const AnswerTimes& times);

// The rows of a corrected blank: `first`, the rows it had, with the answers the correction
// gave (`correction`, its own rows); an answer the correction did not change keeps its first
// milliseconds, and every answer adds the correction's changes to its own.
std::vector<ItemRow> CorrectedRows(std::span<const ItemRow> first,
                                   std::span<const ItemRow> correction);

}  // namespace core
