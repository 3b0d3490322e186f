// The register's list as the user types: entries whose surname begins with what is typed,
// letters compared without case and ё as е, of one group or of all, in the order the list
// shows them (surname, first name, patronymic, birth date).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/respondents.h"

namespace core {

// The entries of a register in list order with their folded surnames and groups, made once
// when the register is read: a key then costs a binary search and the matches.
struct RespondentIndex {
  std::vector<std::uint32_t> order;   // positions of the entries, in list order
  std::vector<std::string> surnames;  // folded, in list order
  std::vector<std::string> groups;    // folded, in list order
};

RespondentIndex IndexRespondents(std::span<const Respondent> entries);
// The positions of the entries whose folded surname begins with the folded prefix, in list
// order; with a group, only the entries of that group (compared folded).
std::vector<std::uint32_t> SearchRespondents(const RespondentIndex& index, std::string_view prefix,
                                             std::optional<std::string_view> group);
// The groups of the entries, each once (the spelling of its first entry in list order),
// sorted folded; a blank group is not among them.
std::vector<std::string> GroupsOf(std::span<const Respondent> entries,
                                  const RespondentIndex& index);

}  // namespace core
