/*
 * Keeps a register of people in a dBase table: reads it into memory, checks and encodes entries,
 * and adds, corrects or deletes them. The edits run through Change, which takes the hold for a
 * change, loads and judges the whole register and only then calls the edit. ReadRegister loads in
 * the same way under a hold for reading, but hands on the entries of a damaged register along with
 * the damage. A correction appends a new record and flags the old ones, so of several live records
 * with one identifier the last counts.
 */
#include "core/records/respondents.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <unordered_map>

#include "core/records/companions.h"
#include "core/records/vt3_run.h"
#include "core/text/fields.h"
#include "core/text/letter_case.h"
#include "platform/base/clock.h"
#include "platform/base/cp866.h"

namespace core {

namespace {

// The fields in the order of kRegisterFields.
enum class Field { kId, kSurname, kName, kPatronymic, kBirth, kSex, kGroup, kNote, kAdded };
constexpr std::size_t kFieldCount = std::size(kRegisterFields);

constexpr std::size_t kIdLength = 36;
// As vt3 stores the sex.
constexpr auto kMaleLetter = static_cast<char>(vt3::kMale);
constexpr auto kFemaleLetter = static_cast<char>(vt3::kFemale);
constexpr std::uint32_t kRecordsPerRead = 4096;

const zor::DbfField& Of(Field f) {
  return kRegisterFields[static_cast<std::size_t>(f)];
}

// Where a field stands in the records of a file.
struct Column {
  std::size_t at = 0;
  std::size_t length = 0;
};

// The fields of a file's head found by their names, and whether the head is ours.
struct Columns {
  // A field that the head lacks stays empty here, and its cells then read as empty text.
  std::array<std::optional<Column>, kFieldCount> of;
  bool ours = false;
};

bool IsUuid(std::string_view id) {
  if (id.size() != kIdLength) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    // The dashes split the 36 characters into groups of 8, 4, 4, 4 and 12. Hex digits of either
    // case pass, and the version digit is not looked at.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (dash ? c != '-' : !hex) return false;
  }
  return true;
}

// Compares up to the terminator of the wanted name, at most the 11 bytes that a descriptor has for
// it. What follows the NUL in the descriptor is ignored.
bool SameName(const std::uint8_t* descriptor, const char* name) {
  for (std::size_t i = 0; i < 11; ++i) {
    const auto c = static_cast<char>(descriptor[i]);
    const char want = name[i];
    if (zor::FoldLetter(c) != zor::FoldLetter(want)) return false;
    if (want == '\0') return true;
  }
  return true;
}

// The columns of a head (the header and the descriptors); nothing found in a head that is not
// a run of descriptors.
Columns ColumnsOf(std::string_view head) {
  Columns columns;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
  // Byte 0 of a record is its deletion flag, so the first field starts at 1.
  std::size_t at = 1;
  std::size_t count = 0;
  bool inOrder = true;
  // The header takes as many bytes as one descriptor, so the first descriptor starts one such size
  // in. A head without a terminator ends the loop at its last whole descriptor.
  for (std::size_t d = zor::kDbfDescriptorSize;
       d + zor::kDbfDescriptorSize <= head.size() && bytes[d] != zor::kDbfHeadTerminator;
       d += zor::kDbfDescriptorSize, ++count) {
    const std::span<const std::uint8_t, zor::kDbfDescriptorSize> descriptor(
        bytes + d, zor::kDbfDescriptorSize);
    const std::size_t length = descriptor[16];
    if (count < kFieldCount) {
      const zor::DbfField& want = kRegisterFields[count];
      const auto offset = static_cast<std::uint32_t>(at - 1);
      // The descriptor may carry zero or the field's place counted without the deletion flag: 0
      // for the first field, 36 for the one after an identifier of 36 characters. One field that
      // fits neither form makes the whole head foreign.
      inOrder = inOrder && (zor::DescribesField(descriptor, want, 0) ||
                            zor::DescribesField(descriptor, want, offset));
    }
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      const zor::DbfField& field = kRegisterFields[f];
      // Found by name and type wherever it stands, the first match winning, so that a table with
      // moved or added columns can still be read.
      if (!columns.of[f] && SameName(bytes + d, field.name) &&
          descriptor[11] == static_cast<std::uint8_t>(field.type)) {
        columns.of[f] = Column{at, length};
      }
    }
    at += length;
  }
  // Being ours asks for more than finding the fields: they must all match in order, with none
  // added after them.
  columns.ours = inOrder && count == kFieldCount;
  const auto& id = columns.of[static_cast<std::size_t>(Field::kId)];
  // An identifier column of another width counts as absent, and Load then takes the file for no
  // register at all. The other columns may have any width here.
  if (id && id->length != kIdLength) columns.of[static_cast<std::size_t>(Field::kId)].reset();
  return columns;
}

std::string_view CellOf(std::string_view record, const Columns& columns, Field f) {
  const auto& column = columns.of[static_cast<std::size_t>(f)];
  // The widths come from the file's descriptors and need not agree with its record length, so a
  // column that runs past the record reads as empty instead of reaching outside it.
  if (!column || column->at + column->length > record.size()) return {};
  return record.substr(column->at, column->length);
}

std::string Text(std::string_view record, const Columns& columns, Field f) {
  return std::string(zor::TrimBlanks(CellOf(record, columns, f)));
}

bool RealDate(std::string_view date) {
  // The size is tested first because IsRealDbfDate gets a bare pointer without a length.
  return date.size() == 8 && zor::IsRealDbfDate(date.data());
}

// A live record back as its respondent; nothing for one that does not hold a respondent.
std::optional<Respondent> Decode(std::string_view record, const Columns& columns) {
  Respondent r;
  r.id = Text(record, columns, Field::kId);
  r.surname = Text(record, columns, Field::kSurname);
  r.name = Text(record, columns, Field::kName);
  r.patronymic = Text(record, columns, Field::kPatronymic);
  r.birth = Text(record, columns, Field::kBirth);
  r.group = Text(record, columns, Field::kGroup);
  r.note = Text(record, columns, Field::kNote);
  r.added = Text(record, columns, Field::kAdded);
  const std::string sex = Text(record, columns, Field::kSex);
  // Identifier, both dates and sex decide whether a record holds a respondent; an empty surname
  // does not make it bad. Where the birth column is absent its cell is empty, so each live record
  // fails here.
  if (!IsUuid(r.id) || !RealDate(r.birth) || !RealDate(r.added) || sex.size() != 1 ||
      (sex[0] != kMaleLetter && sex[0] != kFemaleLetter)) {
    return std::nullopt;
  }
  r.sex = sex[0] == kMaleLetter ? Sex::kMale : Sex::kFemale;
  return r;
}

// A live entry and the number (from 0) of its record.
struct LiveRecord {
  Respondent respondent;
  std::uint32_t n = 0;
};

// What an open table holds, every whole record counted or not.
struct Loaded {
  RegisterDamage damage = RegisterDamage::kNone;
  std::vector<LiveRecord> live;
  // Numbered from 1, unlike LiveRecord::n, which counts from 0 as the calls that flag records
  // expect.
  std::vector<std::uint32_t> bad;
  bool readFailed = false;
};

void ReadRecords(zor::DbfTable& table, const Columns& columns, Loaded& loaded) {
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  const std::size_t length = table.header.recordLength;
  std::string block(std::size_t{kRecordsPerRead} * length, '\0');
  for (std::uint32_t first = 0; first < held; first += kRecordsPerRead) {
    // 5000 records are read as 4096 and then 904; the first record of the second read is number
    // 4096 from 0, and would be listed as bad under 4097.
    const std::uint32_t want = std::min(kRecordsPerRead, held - first);
    const std::uint32_t got = zor::DbfReadRecords(table, block.data(), first, want);
    for (std::uint32_t i = 0; i < got; ++i) {
      const std::string_view record(block.data() + std::size_t{i} * length, length);
      // Deleted records are passed over before anything in them is judged. A first byte that is
      // neither flag leaves r empty, so such a record counts as bad without being decoded.
      if (record[0] == static_cast<char>(zor::kDbfDeletedFlag)) continue;
      std::optional<Respondent> r;
      if (record[0] == static_cast<char>(zor::kDbfLiveFlag)) r = Decode(record, columns);
      if (r) {
        loaded.live.push_back({std::move(*r), first + i});
      } else {
        loaded.bad.push_back(first + i + 1);
      }
    }
    // The records read so far stay in loaded, but readFailed makes both users of Load drop them,
    // so that a partial register does not pass for a whole one.
    if (got < want) {
      loaded.readFailed = true;
      return;
    }
  }
}

Loaded Load(zor::DbfTable& table) {
  Loaded loaded;
  std::string head;
  if (!zor::DbfReadHead(table, head)) {
    loaded.damage = RegisterDamage::kNotATable;
    return loaded;
  }
  const Columns columns = ColumnsOf(head);
  if (!columns.of[static_cast<std::size_t>(Field::kId)]) {
    loaded.damage = RegisterDamage::kNotATable;
    return loaded;
  }
  // Read before the head is judged, so that a register with other fields or another code page can
  // still be shown. Only one damage is reported, what is wrong with the head coming before what is
  // wrong with the records.
  ReadRecords(table, columns, loaded);
  if (!columns.ours) {
    loaded.damage = RegisterDamage::kOtherFields;
  } else if (static_cast<std::uint8_t>(head[zor::kDbfCodePageByte]) != zor::kDbfCodePage866) {
    loaded.damage = RegisterDamage::kOtherCodePage;
  } else if (zor::DbfRecordsHeld(table) < table.header.recordCount) {
    // Fewer records than the header counts is damage. More is not: Change has them counted before
    // it edits.
    loaded.damage = RegisterDamage::kRecordsMissing;
  } else if (!loaded.bad.empty()) {
    loaded.damage = RegisterDamage::kBadRecords;
  }
  return loaded;
}

// The first 12 bytes of the file: what record length to open it with. Nothing when it is
// missing or empty; a header of zero lengths when it is shorter.
std::optional<zor::DbfHeader> PeekHeader(const std::string& path, bool& missing) {
  std::ifstream in(path, std::ios::binary);
  missing = !in;
  if (missing) return std::nullopt;
  std::uint8_t bytes[zor::kDbfHeaderSize] = {};
  in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  if (in.gcount() == 0) {
    missing = true;
    return std::nullopt;
  }
  return zor::DecodeDbfHeader(bytes);
}

Register Damaged(RegisterDamage damage) {
  Register reg;
  reg.damage = damage;
  return reg;
}

Register Failed(zor::DbfFault fault) {
  Register reg;
  reg.result = RegisterRead::kFailed;
  reg.fault = fault;
  return reg;
}

// The entries of the live records: the last one of each identifier, in the place of its first.
std::vector<Respondent> Entries(std::vector<LiveRecord>& live) {
  std::unordered_map<std::string, std::size_t> placeOf;
  std::vector<Respondent> entries;
  entries.reserve(live.size());
  for (LiveRecord& record : live) {
    // For records A1, B1, A2 the result is A2, B1: the later record replaces the earlier one where
    // it stands. The map copies the identifier before the respondent is moved from.
    auto [it, fresh] = placeOf.try_emplace(record.respondent.id, entries.size());
    if (fresh) {
      entries.push_back(std::move(record.respondent));
    } else {
      entries[it->second] = std::move(record.respondent);
    }
  }
  return entries;
}

// A change under the exclusive lock of a whole register, the file made where there is none.
using Edit = std::function<RegisterOutcome(zor::DbfTable& table, const Loaded& loaded)>;

RegisterOutcome Refused(RegisterDamage damage) {
  return {RegisterChange::kDamaged, damage, {}, 0, {}};
}

RegisterOutcome Closed(zor::DbfTable& table, RegisterOutcome outcome) {
  zor::DbfEndHold(table);
  // A failed close turns only a change that was done until then into a failure; an earlier failure
  // keeps its own fault.
  if (zor::DbfClose(table) != 0 && outcome.result == RegisterChange::kDone) {
    outcome.result = RegisterChange::kFailed;
    outcome.fault = table.fault;
  }
  return outcome;
}

// The texts without their leading and trailing blanks, as the register stores them.
Respondent Trimmed(Respondent r) {
  for (std::string* text : {&r.surname, &r.name, &r.patronymic, &r.group, &r.note}) {
    *text = std::string(zor::TrimBlanks(*text));
  }
  return r;
}

// Why a register that a change could not take as ours is not whole.
RegisterDamage DamageOf(const std::string& path, RegisterWaitOn waitOn) {
  // The failed open or hold tells only that the file does not fit, so the register is read again
  // to learn why. If that read names no damage, kNotATable stands in, so that a refusal does not
  // say kNone.
  const RegisterDamage damage = ReadRegister(path, waitOn).damage;
  return damage == RegisterDamage::kNone ? RegisterDamage::kNotATable : damage;
}

// Whether a change makes the register where there is none: an add does.
enum class Missing { kMake, kNotFound };

RegisterOutcome Change(const std::string& path, Missing missing, RegisterWaitOn waitOn,
                       const Edit& edit) {
  zor::DbfTable table;
  table.waitOn = waitOn;
  table.codePage = zor::kDbfCodePage866;
  zor::DbfOpenResult opened = zor::DbfOpenResult::kOk;
  if (missing == Missing::kMake) {
    if (!zor::DbfOpenCreating(path, kRegisterLayout, table)) {
      opened = zor::DbfOpenResult::kOpenFailed;
    }
  } else {
    // Opened without a hold: the hold for the change that follows is the one that waits.
    opened = zor::DbfOpenUnheld(path, kRegisterLayout, table);
    if (opened == zor::DbfOpenResult::kOpenFailed) {
      // Without a register there is no such entry either, so a missing file is an answer here and
      // not a failure.
      if (errno == ENOENT) return {RegisterChange::kNotFound, {}, {}, 0, {}};
      table.fault = {zor::DbfStep::kOpen, errno};
    }
  }
  if (opened == zor::DbfOpenResult::kReadFailed) return Refused(DamageOf(path, waitOn));
  if (opened == zor::DbfOpenResult::kOpenFailed) {
    return {RegisterChange::kFailed, {}, {}, 0, table.fault};
  }
  switch (zor::DbfHoldForChange(table)) {
    case zor::DbfHold::kHeld:
      break;
    case zor::DbfHold::kBusy:
      zor::DbfClose(table);
      return {RegisterChange::kBusy, {}, {}, 0, {}};
    case zor::DbfHold::kReadFailed:
      // Closed before DamageOf, which opens the same file again and asks for a hold of its own.
      zor::DbfClose(table);
      return Refused(DamageOf(path, waitOn));
    case zor::DbfHold::kOpenFailed:
      return Closed(table, {RegisterChange::kFailed, {}, {}, 0, table.fault});
  }
  // An empty file is one just made, by this station or another whose lock came later.
  const bool made = table.size == 0;
  Loaded loaded;
  if (made) {
    if (zor::DbfMakeTable(
            table, zor::DbfHeadBytes(kRegisterFields, {}, zor::DbfFieldOffsets::kLeftOut)) != 0) {
      zor::DbfUnmakeTable(table);
      return Closed(table, {RegisterChange::kFailed, {}, {}, 0, table.fault});
    }
  } else {
    // Loaded under the hold that lasts until Closed, so the record numbers the edit gets stay true
    // for others who keep to the same holds.
    loaded = Load(table);
    if (loaded.readFailed) {
      return Closed(table, {RegisterChange::kFailed, {}, {}, 0, {zor::DbfStep::kRead, 0}});
    }
    // Damage that reading merely reports stops a change: EncodeRespondent writes our fixed layout,
    // which would not fit a table with other fields, and the pack rewrites the file.
    if (loaded.damage != RegisterDamage::kNone) return Closed(table, Refused(loaded.damage));
    // Records an append stopped before its count are counted, so that a flag reaches them.
    if (zor::DbfCountHeld(table) != 0) {
      return Closed(table, {RegisterChange::kFailed, {}, {}, 0, {zor::DbfStep::kWrite, errno}});
    }
  }
  RegisterOutcome outcome = edit(table, loaded);
  // A table made for an add that stored nothing is taken back. After a partly successful add it
  // stays, with the records that went in.
  if (made && outcome.added == 0) zor::DbfUnmakeTable(table);
  return Closed(table, outcome);
}

// The numbers of the live records of an identifier.
std::vector<std::uint32_t> RecordsOf(const Loaded& loaded, std::string_view id) {
  // There can be several after a correction that stopped midway. A deletion has to flag them all,
  // or an older record would count again.
  std::vector<std::uint32_t> numbers;
  for (const LiveRecord& record : loaded.live) {
    if (record.respondent.id == id) numbers.push_back(record.n);
  }
  return numbers;
}

// Flags the records and packs the register; the pack only tidies, so a failed one leaves
// flagged records for the next.
RegisterOutcome FlagAndPack(zor::DbfTable& table, const std::string& path,
                            const std::vector<std::uint32_t>& numbers) {
  // The numbers are positions in the table, so all flags are set before the pack, which can move
  // the records that remain. After it the numbers must not be used.
  for (std::uint32_t n : numbers) {
    if (zor::DbfMarkDeleted(table, n) != 0) {
      return {RegisterChange::kFailed, {}, {}, 0, table.fault};
    }
  }
  zor::DbfPack(table, path);
  return {};
}

}  // namespace

std::string TodayAsDbfDate() {
  const pc::DateTime t = pc::Now();
  char text[16];
  // Leading zeros keep the width at eight digits, on which the comparison of dates as strings in
  // CheckRespondent relies.
  std::snprintf(text, sizeof text, "%04d%02d%02d", t.year, t.month, t.day);
  return text;
}

FieldCheck CheckRespondent(const Respondent& r, std::string_view today) {
  const struct {
    const std::string& text;
    RespondentField field;
    Field column;
    bool needed;
  } texts[] = {
      {r.surname, RespondentField::kSurname, Field::kSurname, true},
      {r.name, RespondentField::kName, Field::kName, true},
      {r.patronymic, RespondentField::kPatronymic, Field::kPatronymic, false},
      {r.group, RespondentField::kGroup, Field::kGroup, false},
      {r.note, RespondentField::kNote, Field::kNote, false},
  };
  constexpr std::size_t kBirthAfter = 3;  // the birth date stands after the names
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    // Tested when the loop reaches the group, so that the first problem in the order of the fields
    // is returned. RealDate comes first: between dates of eight digits string order is date order,
    // so 18991231 is too early and today itself passes.
    if (i == kBirthAfter && (!RealDate(r.birth) || r.birth < "19000101" || r.birth > today)) {
      return {FieldProblem::kBadDate, RespondentField::kBirth};
    }
    const auto& t = texts[i];
    FieldProblem problem = FieldProblem::kNone;
    // The length below is that of the text as given, in bytes, blanks at the ends included; the
    // calls that store entries trim them beforehand.
    if (t.needed && zor::TrimBlanks(t.text).empty()) {
      problem = FieldProblem::kEmpty;
    } else if (t.text.size() > Of(t.column).length) {
      problem = FieldProblem::kTooLong;
    } else if (std::any_of(t.text.begin(), t.text.end(), [](char c) {
                 return pc::IsControlCode(static_cast<unsigned char>(c));
               })) {
      problem = FieldProblem::kControlCode;
    }
    if (problem != FieldProblem::kNone) return {problem, t.field};
  }
  return {};
}

bool SamePerson(const Respondent& a, const Respondent& b) {
  // Patronymic, sex and group are left out, so two people who differ only in these count as the
  // same. The cheap comparison of dates spares most of the folding.
  return a.birth == b.birth &&
         zor::FoldText(zor::TrimBlanks(a.surname)) == zor::FoldText(zor::TrimBlanks(b.surname)) &&
         zor::FoldText(zor::TrimBlanks(a.name)) == zor::FoldText(zor::TrimBlanks(b.name));
}

std::vector<std::size_t> FindDuplicates(std::span<const Respondent> entries,
                                        const Respondent& candidate) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // An entry being corrected must not be found as its own duplicate. A candidate without an
    // identifier is compared with all entries.
    const bool itself = !candidate.id.empty() && entries[i].id == candidate.id;
    if (!itself && SamePerson(entries[i], candidate)) found.push_back(i);
  }
  return found;
}

std::string EncodeRespondent(const Respondent& r) {
  const std::string sex(1, r.sex == Sex::kMale ? kMaleLetter : kFemaleLetter);
  // Must follow the order of kRegisterFields, since the loop pairs value and width by index alone.
  const std::string* values[kFieldCount] = {&r.id, &r.surname, &r.name, &r.patronymic, &r.birth,
                                            &sex,  &r.group,   &r.note, &r.added};
  std::string record(1, static_cast<char>(zor::kDbfLiveFlag));
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    // Cut and padded to the exact width, as one byte more or less would shift the fields after it.
    // Texts that passed CheckRespondent are not cut.
    std::string text = values[f]->substr(0, kRegisterFields[f].length);
    text.resize(kRegisterFields[f].length, ' ');
    record += text;
  }
  return record;
}

Register ReadRegister(const std::string& path, RegisterWaitOn waitOn) {
  bool missing = false;
  const std::optional<zor::DbfHeader> header = PeekHeader(path, missing);
  if (missing) {
    Register reg;
    reg.result = RegisterRead::kMissing;
    return reg;
  }
  zor::DbfTable table;
  table.waitOn = waitOn;
  // The lengths come from the file itself, so that a table with other fields opens too and can be
  // reported as such; Change insists on kRegisterLayout instead.
  const zor::DbfLayout layout{header->headerLength, header->recordLength,
                              zor::DbfHeads::kWellFormed};
  // Opened without a hold: the hold for the reading that follows is the one that waits.
  switch (zor::DbfOpenUnheld(path, layout, table)) {
    case zor::DbfOpenResult::kOk:
      break;
    case zor::DbfOpenResult::kOpenFailed:
      return Failed({zor::DbfStep::kOpen, errno});
    case zor::DbfOpenResult::kReadFailed:
      return Damaged(RegisterDamage::kNotATable);
  }
  Register reg;
  switch (zor::DbfHoldForReading(table)) {
    case zor::DbfHold::kHeld: {
      Loaded loaded = Load(table);
      // Everything needed is in memory by now, so others need not wait while the entries are put
      // together.
      zor::DbfEndHold(table);
      if (loaded.readFailed) {
        reg = Failed({zor::DbfStep::kRead, 0});
        break;
      }
      reg.damage = loaded.damage;
      reg.respondents = Entries(loaded.live);
      reg.badRecords = std::move(loaded.bad);
      break;
    }
    case zor::DbfHold::kBusy:
      reg.result = RegisterRead::kBusy;
      break;
    case zor::DbfHold::kReadFailed:
      reg = Damaged(RegisterDamage::kNotATable);
      break;
    case zor::DbfHold::kOpenFailed:
      reg = Failed(table.fault);
      break;
  }
  zor::DbfClose(table);
  return reg;
}

const Respondent* FindRespondent(const Register& reg, std::string_view id) {
  const auto it = std::find_if(reg.respondents.begin(), reg.respondents.end(),
                               [&](const Respondent& r) { return r.id == id; });
  // The pointer leads into reg.respondents and holds only while that vector lives unchanged; an
  // unknown identifier gives null.
  return it == reg.respondents.end() ? nullptr : &*it;
}

RegisterOutcome AddRespondents(const std::string& path, std::vector<Respondent>& respondents,
                               RegisterWaitOn waitOn) {
  if (respondents.empty()) return {};
  const std::string today = TodayAsDbfDate();
  std::vector<Respondent> stored;
  for (const Respondent& r : respondents) {
    stored.push_back(Trimmed(r));
    stored.back().added = today;
    // All are checked before the file is opened, so one invalid respondent leaves the register
    // untouched, or not made at all.
    if (FieldCheck check = CheckRespondent(stored.back(), today);
        check.problem != FieldProblem::kNone) {
      return {RegisterChange::kInvalid, {}, check, 0, {}};
    }
  }
  return Change(path, Missing::kMake, waitOn, [&](zor::DbfTable& table, const Loaded&) {
    RegisterOutcome outcome;
    // The break skips the increment: if the third append fails, added is 2, and only the first two
    // of the caller's respondents have received their identifier and date.
    for (std::size_t i = 0; i < stored.size(); ++i, ++outcome.added) {
      stored[i].id = NewBlankId();
      if (zor::DbfAppendRecord(table, EncodeRespondent(stored[i]).data()) != 0) {
        outcome.result = RegisterChange::kFailed;
        outcome.fault = table.fault;
        break;
      }
      respondents[i] = stored[i];
    }
    return outcome;
  });
}

RegisterOutcome CorrectRespondent(const std::string& path, const Respondent& corrected,
                                  RegisterWaitOn waitOn) {
  const std::string today = TodayAsDbfDate();
  Respondent r = Trimmed(corrected);
  if (FieldCheck check = CheckRespondent(r, today); check.problem != FieldProblem::kNone) {
    return {RegisterChange::kInvalid, {}, check, 0, {}};
  }
  return Change(path, Missing::kNotFound, waitOn, [&](zor::DbfTable& table, const Loaded& loaded) {
    // These numbers come from the state loaded before the append, so the new record is not flagged
    // along with the old ones.
    const std::vector<std::uint32_t> old = RecordsOf(loaded, r.id);
    if (old.empty()) return RegisterOutcome{RegisterChange::kNotFound, {}, {}, 0, {}};
    const auto last = std::find_if(loaded.live.rbegin(), loaded.live.rend(),
                                   [&](const LiveRecord& l) { return l.respondent.id == r.id; });
    // The date added is kept from the record that counts, the last one, whatever the caller
    // passed. The search cannot come up empty, since old is not.
    r.added = last->respondent.added;
    // The corrected record goes in before the old one is flagged: a stop between leaves two
    // records of the identifier, of which the later counts.
    if (zor::DbfAppendRecord(table, EncodeRespondent(r).data()) != 0) {
      return RegisterOutcome{RegisterChange::kFailed, {}, {}, 0, table.fault};
    }
    return FlagAndPack(table, path, old);
  });
}

RegisterOutcome DeleteRespondent(const std::string& path, std::string_view id,
                                 RegisterWaitOn waitOn) {
  return Change(path, Missing::kNotFound, waitOn, [&](zor::DbfTable& table, const Loaded& loaded) {
    // Looked up under the hold, so an entry that another station has removed meanwhile is reported
    // as not found.
    const std::vector<std::uint32_t> old = RecordsOf(loaded, id);
    if (old.empty()) return RegisterOutcome{RegisterChange::kNotFound, {}, {}, 0, {}};
    return FlagAndPack(table, path, old);
  });
}

}  // namespace core
