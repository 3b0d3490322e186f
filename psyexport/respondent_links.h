// Who each stored blank belongs to: the sittings table ties a blank's identity to a respondent
// of the register, whose group the register keeps. Both are read once before the tables, and
// the rows of every table look their blank up here. A folder holds a sitting row for each of
// perhaps a million blanks, so a row is held in a few fixed bytes, its texts on no heap.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/respondents.h"
#include "core/sittings/sitting_table.h"
#include "psyexport/table.h"

namespace psyexport {

// A sitting's, a respondent's or a blank's identity as the tables write it.
using Identity = std::array<char, 36>;
inline std::string_view ViewOf(const Identity& id) {
  return {id.data(), id.size()};
}

// A respondent named by the sittings table.
struct LinkedRespondent {
  Identity id{};
  std::string group;  // UTF-8; empty for a respondent the register no longer holds
};

// A row of the sittings table.
struct SittingEntry {
  std::int64_t stored = 0;  // calendar seconds
  Identity blank{};
  std::uint32_t sitting = 0;     // its place in RespondentLinks::sittingIds
  std::uint32_t respondent = 0;  // its place in RespondentLinks::respondents
  core::SittingTest test = core::SittingTest::kYampolsky;
  std::uint8_t step = 1;
  bool ideal = false;
};

// A blank's sitting row, for the lookup by blank.
struct BlankLink {
  Identity blank{};
  std::uint32_t entry = 0;  // its place in RespondentLinks::sittings
};

// Blank identities looked up as the companion rows hold them, without a copy.
struct IdHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
};

struct RespondentLinks {
  core::Register reg;                         // the live respondents, read as far as it is whole
  std::vector<LinkedRespondent> respondents;  // each respondent of the sittings once
  std::vector<Identity> sittingIds;           // each sitting once
  std::vector<SittingEntry> sittings;         // each blank once, in file order
  std::vector<BlankLink> byBlank;             // in the order of the blanks' identities
  bool skipped = false;                       // something that is there could not be read (told)
};

// The register and the sittings table of the working folder; a missing one is none.
RespondentLinks ReadRespondentLinks(const std::string& folder);

// The respondent's identity of a sitting row.
std::string_view RespondentOf(const RespondentLinks& links, const SittingEntry& entry);
// The sitting's identity of a sitting row.
std::string_view SittingOf(const RespondentLinks& links, const SittingEntry& entry);
// The sitting row of the blank, or nullptr.
const SittingEntry* FindSitting(const RespondentLinks& links, std::string_view blank);

// respondent_id and group, put before the table's answer columns.
void AddRespondentColumns(Table& table);
// Their cells for a blank whose companion row is `companion` (empty for none): empty for a
// blank not stored in a sitting. They point into `links`.
void AddRespondentCells(Row& row, const RespondentLinks& links, std::string_view companion);

}  // namespace psyexport
