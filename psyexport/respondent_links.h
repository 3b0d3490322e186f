// Who each stored blank belongs to: the sittings table ties a blank's identity to a respondent
// of the register, whose group the register keeps. Both are small, read once before the
// tables, and the rows of every table look their blank up here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/records/respondents.h"
#include "core/sittings/sitting_table.h"
#include "psyexport/table.h"

namespace psyexport {

struct RespondentLink {
  std::string respondent;
  std::string group;  // UTF-8; empty for a respondent the register no longer holds
};

// Blank identities looked up as the companion rows hold them, without a copy.
struct IdHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
};

struct RespondentLinks {
  core::Register reg;                      // the live respondents, read as far as it is whole
  std::vector<core::SittingRow> sittings;  // each blank once, in file order
  std::unordered_map<std::string, RespondentLink, IdHash, std::equal_to<>> byBlank;
  bool skipped = false;  // something that is there could not be read (told)
};

// The register and the sittings table of the working folder; a missing one is none.
RespondentLinks ReadRespondentLinks(const std::string& folder);

// respondent_id and group, put before the table's answer columns.
void AddRespondentColumns(Table& table);
// Their cells for a blank whose companion row is `companion` (empty for none): empty for a
// blank not stored in a sitting. They point into `links`.
void AddRespondentCells(Row& row, const RespondentLinks& links, std::string_view companion);

}  // namespace psyexport
