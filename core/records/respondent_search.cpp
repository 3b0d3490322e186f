/*
 * Sorts a register once by folded keys and answers each search from that order. IndexRespondents
 * builds parallel vectors with one place per entry, SearchRespondents walks the range of a prefix
 * in them, and GroupsOf reduces the same places to distinct groups. The index holds positions, not
 * entries, so it fits only the entries it was made from, in unchanged order.
 */
#include "core/records/respondent_search.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "core/text/letter_case.h"

namespace core {

namespace {

// What an entry is ordered by in the list.
struct ListKey {
  std::string surname;
  std::string name;
  std::string patronymic;
  std::string_view birth;
  std::string_view id;
  // The identifier comes last so that namesakes born on one day get a fixed order, which std::sort
  // does not give to equal keys.
  auto Tied() const { return std::tie(surname, name, patronymic, birth, id); }
};

}  // namespace

RespondentIndex IndexRespondents(std::span<const Respondent> entries) {
  std::vector<ListKey> keys;
  keys.reserve(entries.size());
  for (const Respondent& r : entries) {
    keys.push_back({zor::FoldText(r.surname), zor::FoldText(r.name), zor::FoldText(r.patronymic),
                    r.birth, r.id});
  }
  RespondentIndex index;
  index.order.resize(entries.size());
  std::iota(index.order.begin(), index.order.end(), 0U);
  std::sort(index.order.begin(), index.order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return keys[a].Tied() < keys[b].Tied(); });
  index.surnames.reserve(entries.size());
  index.groups.reserve(entries.size());
  for (std::uint32_t n : index.order) {
    // The sort is over and each n occurs once in the order, so the key can give its surname away.
    index.surnames.push_back(std::move(keys[n].surname));
    index.groups.push_back(zor::FoldText(entries[n].group));
  }
  return index;
}

std::vector<std::uint32_t> SearchRespondents(const RespondentIndex& index, std::string_view prefix,
                                             std::optional<std::string_view> group) {
  const std::string folded = zor::FoldText(prefix);
  const std::optional<std::string> inGroup =
      group ? std::optional(zor::FoldText(*group)) : std::nullopt;
  // The surnames that begin with the prefix stand together from the first not below it.
  auto at = std::lower_bound(index.surnames.begin(), index.surnames.end(), folded);
  std::vector<std::uint32_t> found;
  // An empty prefix matches every surname and gives the whole list, or the whole group.
  for (; at != index.surnames.end() && at->starts_with(folded); ++at) {
    const auto place = static_cast<std::size_t>(at - index.surnames.begin());
    if (!inGroup || index.groups[place] == *inGroup) found.push_back(index.order[place]);
  }
  return found;
}

std::vector<std::string> GroupsOf(std::span<const Respondent> entries,
                                  const RespondentIndex& index) {
  std::vector<std::size_t> first;  // places in list order, one per group
  for (std::size_t place = 0; place < index.order.size(); ++place) {
    if (index.groups[place].empty()) continue;
    first.push_back(place);
  }
  // Stable, so that the earliest place of a group stays in front and std::unique keeps its
  // spelling: 10a at place 1 wins over 10A at place 4.
  std::stable_sort(first.begin(), first.end(),
                   [&](std::size_t a, std::size_t b) { return index.groups[a] < index.groups[b]; });
  first.erase(
      std::unique(first.begin(), first.end(),
                  [&](std::size_t a, std::size_t b) { return index.groups[a] == index.groups[b]; }),
      first.end());
  std::vector<std::string> groups;
  groups.reserve(first.size());
  for (std::size_t place : first) groups.push_back(entries[index.order[place]].group);
  return groups;
}

}  // namespace core
