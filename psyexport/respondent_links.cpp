/*
 * Links blanks to respondents, sittings and groups from a folder's register and sittings table.
 * ReadRespondentLinks reads both, giving each respondent and sitting a dense number that the
 * entries use as an index, then joins the groups by identity. IndexBlanks sorts the blanks for
 * FindSitting, which AddRespondentCells uses to fill the two columns that AddRespondentColumns
 * declares. A missing file is no error, while a damaged or partly read one is told and sets
 * links.skipped, with what was read still used.
 */
#include "psyexport/respondent_links.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/dbf/dbf_table.h"
#include "core/records/companion_read.h"
#include "psyexport/messages.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

// A folder without a register passes silently. Damage keeps the respondents that could be read; a
// busy or unreadable register is told with its reason: held by another, the system's error, or not
// a register at all.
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

// The places of the identities met so far, each given the next place when first met.
using Places = std::unordered_map<std::string, std::uint32_t, IdHash, std::equal_to<>>;

// The identity's place, and whether it is met for the first time.
std::pair<std::uint32_t, bool> PlaceOf(Places& places, std::string_view id) {
  const auto found = places.find(id);
  if (found != places.end()) {
    return {found->second, false};
  }
  // The size before insertion is the new place, so places run 0, 1, 2 without gaps and match the
  // indexes of the lists in the links.
  const auto at = static_cast<std::uint32_t>(places.size());
  places.emplace(std::string(id), at);
  return {at, true};
}

// The sittings table as it is read: the respondents and the sittings met so far.
struct SittingsReading {
  // Each new place in the maps below must go with one push to the matching list here, or the
  // indexes in the sittings would point to the wrong respondent or sitting.
  RespondentLinks& links;
  Places respondentAt;
  Places sittingAt;
  std::uint32_t refused = 0;  // live records that hold no row
};

// Copies no more than the identity holds; a shorter text leaves the rest as Identity{} set it.
Identity IdentityOf(std::string_view text) {
  Identity id{};
  text.copy(id.data(), id.size());
  return id;
}

// A live record's row, taken into the links; `row` is reused so that no record costs a heap.
void TakeRecord(std::string_view record, core::SittingRow& row, SittingsReading& reading) {
  // The first byte of a DBF record is its deletion mark, a space for a live one. Deleted records
  // are passed over and not counted as refused.
  if (record[0] != ' ') {
    return;
  }
  if (!core::DecodeSittingRow(record, row)) {
    ++reading.refused;
    return;
  }
  RespondentLinks& links = reading.links;
  // PlaceOf has already counted the identity when it returns, so the push for a new one must
  // follow at once.
  const auto [respondent, newRespondent] = PlaceOf(reading.respondentAt, row.respondent);
  if (newRespondent) {
    links.respondents.push_back({IdentityOf(row.respondent), {}});
  }
  const auto [sitting, newSitting] = PlaceOf(reading.sittingAt, row.sitting);
  if (newSitting) {
    links.sittingIds.push_back(IdentityOf(row.sitting));
  }
  links.sittings.push_back({row.stored, IdentityOf(row.blank), sitting, respondent, row.test,
                            static_cast<std::uint8_t>(row.step), row.ideal});
}

// Every record of the table under a shared hold, a block at a time.
core::SittingsRead ReadSittingsTable(const std::string& path, SittingsReading& reading) {
  constexpr std::uint32_t kRecordsPerRead = 1024;
  zor::DbfTable table;
  switch (zor::DbfOpenUnheld(path, core::kSittingLayout, table)) {
    case zor::DbfOpenResult::kOk:
      break;
    case zor::DbfOpenResult::kOpenFailed:
      // errno is looked at straight after the open, before another call can change it. No file
      // means a folder without sittings, which the caller does not report.
      return errno == ENOENT ? core::SittingsRead::kMissing : core::SittingsRead::kFailed;
    case zor::DbfOpenResult::kReadFailed:
      return core::SittingsRead::kFailed;
  }
  if (zor::DbfHoldForReading(table) != zor::DbfHold::kHeld) {
    zor::DbfClose(table);
    return core::SittingsRead::kFailed;
  }
  core::SittingsRead result = core::SittingsRead::kRead;
  const std::size_t length = core::kSittingLayout.recordLength;
  // The count is taken under the hold and bounds the whole reading.
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  reading.links.sittings.reserve(held);
  std::string block(std::size_t{kRecordsPerRead} * length, ' ');
  core::SittingRow row;
  for (std::uint32_t first = 0; first < held; first += kRecordsPerRead) {
    // The last block may be short: 2500 records are read as 1024, 1024 and 452.
    const std::uint32_t want = std::min(kRecordsPerRead, held - first);
    const std::uint32_t got = zor::DbfReadRecords(table, block.data(), first, want);
    // The records that did arrive are taken even when the read fell short; the failure is noted
    // after them.
    for (std::uint32_t i = 0; i < got; ++i) {
      TakeRecord(std::string_view(block).substr(std::size_t{i} * length, length), row, reading);
    }
    if (got != want) {
      result = core::SittingsRead::kFailed;
      break;
    }
  }
  zor::DbfEndHold(table);
  zor::DbfClose(table);
  return result;
}

// Equal blanks are ordered by their place in the sittings, so the first one written leads its run
// and is the one std::unique keeps.
bool BlankBefore(const BlankLink& a, const BlankLink& b) {
  return ViewOf(a.blank) < ViewOf(b.blank) || (a.blank == b.blank && a.entry < b.entry);
}

// The lookup by blank. A row a sitting wrote twice after a stop counts once, at its first
// place: the later rows are dropped from the sittings.
void IndexBlanks(RespondentLinks& links) {
  std::vector<BlankLink>& keys = links.byBlank;
  keys.reserve(links.sittings.size());
  for (std::uint32_t i = 0; i < links.sittings.size(); ++i) {
    keys.push_back({links.sittings[i].blank, i});
  }
  std::sort(keys.begin(), keys.end(), BlankBefore);
  const auto sameBlank = [](const BlankLink& a, const BlankLink& b) { return a.blank == b.blank; };
  // Without duplicates the entries already point to the right sittings and nothing has to move.
  if (std::adjacent_find(keys.begin(), keys.end(), sameBlank) == keys.end()) {
    return;
  }
  keys.erase(std::unique(keys.begin(), keys.end(), sameBlank), keys.end());
  // Takes sittings A, B, A, C as an example: the keys keep entries 0, 1 and 3, the sittings close
  // up to A, B, C, and the key of C goes from 3 to 2.
  std::vector<std::uint32_t> placeOf(links.sittings.size(), 0);
  std::vector<bool> kept(links.sittings.size(), false);
  for (const BlankLink& key : keys) {
    kept[key.entry] = true;
  }
  std::uint32_t place = 0;
  for (std::uint32_t i = 0; i < links.sittings.size(); ++i) {
    if (kept[i]) {
      placeOf[i] = place;
      // `place` never passes `i`, so a sitting is not overwritten before it has been looked at.
      // The lists of respondents and sitting identities are left alone, so the indexes inside the
      // entries stay valid.
      links.sittings[place++] = links.sittings[i];
    }
  }
  links.sittings.resize(place);
  // The keys still hold the old places; without this step FindSitting would return another blank's
  // sitting.
  for (BlankLink& key : keys) {
    key.entry = placeOf[key.entry];
  }
}

void ReadSittingsOf(const std::string& folder, RespondentLinks& links) {
  const std::string path = folder + "/" + core::kSittingsFileName;
  SittingsReading reading{links, {}, {}, 0};
  const core::SittingsRead result = ReadSittingsTable(path, reading);
  if (result == core::SittingsRead::kMissing) {
    return;
  }
  // Records that could not be decoded count as an incomplete reading too, since their blanks will
  // have no respondent.
  if (result != core::SittingsRead::kRead || reading.refused != 0) {
    Tell("таблица сеансов " + path + " прочитана не вся; у части бланков нет респондента");
    links.skipped = true;
  }
  // Needed after a partial reading as well: the lookup relies on the sorted keys.
  IndexBlanks(links);
}

}  // namespace

RespondentLinks ReadRespondentLinks(const std::string& folder) {
  RespondentLinks links;
  ReadRegisterOf(folder, links);
  ReadSittingsOf(folder, links);
  // By identity, not by a search of the register for each respondent: a register of thousands
  // would take long.
  std::unordered_map<std::string_view, const core::Respondent*> byId;
  // The map holds views and pointers into links.reg, which must not change while it is in use. Of
  // two records with one identity the first is kept.
  for (const core::Respondent& r : links.reg.respondents) {
    byId.emplace(r.id, &r);
  }
  for (LinkedRespondent& who : links.respondents) {
    // A respondent who is not in the register keeps the empty group given when first met.
    const auto found = byId.find(ViewOf(who.id));
    if (found != byId.end()) {
      who.group = TextOf(found->second->group);
    }
  }
  return links;
}

// The entry must come from these same links, as it holds an index into them; the view lasts no
// longer than they do.
std::string_view RespondentOf(const RespondentLinks& links, const SittingEntry& entry) {
  return ViewOf(links.respondents[entry.respondent].id);
}

std::string_view SittingOf(const RespondentLinks& links, const SittingEntry& entry) {
  return ViewOf(links.sittingIds[entry.sitting]);
}

// A binary search, right only while byBlank keeps the order made by IndexBlanks. Null when the
// blank belongs to no sitting; otherwise a pointer into links.sittings.
const SittingEntry* FindSitting(const RespondentLinks& links, std::string_view blank) {
  const auto found = std::lower_bound(
      links.byBlank.begin(), links.byBlank.end(), blank,
      [](const BlankLink& key, std::string_view id) { return ViewOf(key.blank) < id; });
  return found != links.byBlank.end() && ViewOf(found->blank) == blank
             ? &links.sittings[found->entry]
             : nullptr;
}

// The name respondent_id is matched by the pseudonymised export to choose its masking, so the two
// must be changed together.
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
  // The columns go before the first answer, or at the end of a table without answers, so their
  // cells come after a row's other cells.
  const auto answers = std::find_if(table.columns.begin(), table.columns.end(),
                                    [](const Column& c) { return c.kind == Kind::kAnswer; });
  table.columns.insert(answers, columns.begin(), columns.end());
}

// Adds exactly two cells whatever is found, in the order of the columns, or the row would no
// longer line up with its table. An empty companion is not decoded and gives two empty texts.
void AddRespondentCells(Row& row, const RespondentLinks& links, std::string_view companion) {
  const SittingEntry* entry = companion.empty() || links.byBlank.empty()
                                  ? nullptr
                                  : FindSitting(links, core::CellsOf(companion).id);
  if (entry == nullptr) {
    row.Text({});
    row.Text({});
    return;
  }
  row.Text(RespondentOf(links, *entry));
  row.Text(links.respondents[entry->respondent].group);
}

}  // namespace psyexport
