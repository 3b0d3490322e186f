#include "core/records/vt3_results.h"

#include <cerrno>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "core/records/companion_items.h"

namespace vt3 {

// The live flag, each C field's text cut or padded with blanks to its
// length, each N field's number right-aligned in blanks and cut to its length.
std::string EncodeResultRecord(const TestRun& run) {
  const RespondentData& r = run.respondent;
  const std::string sex(1, static_cast<char>(r.respondentSex));
  const std::string texts[kResultFieldCount] = {
      r.surname,
      r.firstName,
      r.patronymic,
      r.workplace,
      sex,
      std::to_string(r.birthYear + 1900),
      std::to_string(run.scores.extraversion),
      std::to_string(run.scores.neuroticism),
      std::to_string(run.scores.lie),
  };
  std::string record = " ";
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    const zor::DbfField& f = kResultFields[i];
    std::string text = texts[i];
    if (f.type == 'N' && text.size() < f.length) {
      text.insert(0, f.length - text.size(), ' ');
    }
    text.resize(f.length, ' ');
    record += text;
  }
  return record;
}

namespace {

// The text of a C field without its padding blanks.
std::string FieldText(std::string_view field) {
  std::size_t end = field.find_last_not_of(' ');
  return std::string(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// The number of an N field: digits right-aligned in blanks, as the record puts them.
std::optional<int> FieldNumber(std::string_view field) {
  std::size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  int value = 0;
  for (char c : field.substr(start)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool SameResult(const TestRun& a, const TestRun& b) {
  const RespondentData& x = a.respondent;
  const RespondentData& y = b.respondent;
  return x.surname == y.surname && x.firstName == y.firstName && x.patronymic == y.patronymic &&
         x.workplace == y.workplace && x.respondentSex == y.respondentSex &&
         x.birthYear == y.birthYear && a.scores.extraversion == b.scores.extraversion &&
         a.scores.neuroticism == b.scores.neuroticism && a.scores.lie == b.scores.lie;
}

// The table opened for a look at what it holds, without waiting for a station's append;
// false when it cannot be read as this table.
bool OpenForLookup(const std::string& dataDir, zor::DbfTable& table) {
  if (zor::DbfOpenUnheld(dataDir + kResultsFileName, kResultLayout, table) !=
      zor::DbfOpenResult::kOk) {
    return false;
  }
  if (!IsResultTable(table)) {
    zor::DbfClose(table);
    return false;
  }
  return true;
}

std::string ResultHead() {
  return zor::DbfHeadBytes(kResultFields, {}, zor::DbfFieldOffsets::kWritten);
}

// The record appended and synced in the append's hold, then its companion rows; false, with
// the table's fault, when the record did not go in.
bool AppendHeld(zor::DbfTable& table, const std::string& record,
                const core::BlankCompanion& blank) {
  if (!IsResultTable(table)) {
    table.fault = {zor::DbfStep::kRead, 0};
    return false;
  }
  if (zor::DbfAppendRecord(table, record.data()) != 0) {
    return false;
  }
  if (!blank.id.empty() &&
      core::AppendCompanion(table, zor::DbfRecordsHeld(table) - 1, record, blank)) {
    core::AppendItems(table, blank.id, blank.items);
  }
  return true;
}

// The record of the run from number `first` on: the first of the identity `id`, else the first
// without an identity; any one for a store without an identity. Another station's record of
// the same result has its own identity.
std::optional<std::uint32_t> StoredAt(zor::DbfTable& table, std::uint32_t first, const TestRun& run,
                                      const std::string& id) {
  const std::vector<std::optional<core::BlankCompanion>> companions =
      id.empty() ? std::vector<std::optional<core::BlankCompanion>>{} : core::ReadCompanions(table);
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  std::string record(kResultRecordLength, '\0');
  std::optional<std::uint32_t> rowless;
  for (std::uint32_t n = first; n < held; ++n) {
    TestRun stored;
    if (zor::DbfReadRecord(table, record.data(), n) != 0 ||
        DecodeResultRecord(record, stored) != 0 || !SameResult(stored, run)) {
      continue;
    }
    const std::optional<core::BlankCompanion> row =
        n < companions.size() ? companions[n] : std::nullopt;
    if (id.empty() || (row && row->id == id)) return n;
    if (!row && !rowless) rowless = n;
  }
  return rowless;
}

}  // namespace

bool IsResultTableHead(std::string_view head) {
  constexpr std::size_t kDescriptor = zor::kDbfDescriptorSize;
  if (head.size() != kDescriptor * (kResultFieldCount + 1)) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
  std::uint32_t offset = 0;
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    const std::span<const std::uint8_t, kDescriptor> d(bytes + kDescriptor * (i + 1), kDescriptor);
    if (!zor::DescribesField(d, kResultFields[i], offset)) return false;
    offset += d[16];
  }
  const zor::DbfHeader header = zor::DecodeDbfHeader(bytes);
  return header.headerLength == kResultLayout.headerLength && header.recordLength == offset + 1;
}

int DecodeResultRecord(std::string_view record, TestRun& run) {
  if (record.size() != kResultRecordLength) return 1;
  std::array<std::string_view, kResultFieldCount> field;
  std::size_t at = 1;
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    const std::size_t length = kResultFields[i].length;
    field[i] = record.substr(at, length);
    at += length;
  }
  RespondentData& r = run.respondent;
  r.surname = FieldText(field[0]);
  r.firstName = FieldText(field[1]);
  r.patronymic = FieldText(field[2]);
  r.workplace = FieldText(field[3]);
  const auto sex = static_cast<std::uint8_t>(field[4][0]);
  if (sex != kMale && sex != kFemale) return 5;
  r.respondentSex = sex;
  std::optional<int> year = FieldNumber(field[5]);
  if (!year || *year < 1900 || *year > 1900 + std::numeric_limits<std::int16_t>::max()) return 6;
  r.birthYear = static_cast<std::int16_t>(*year - 1900);
  // The scores are counts of keyed answers: 24 questions count on E and on N, 9 on L.
  constexpr int kMost[] = {24, 24, 9};
  std::int16_t* scores[] = {&run.scores.extraversion, &run.scores.neuroticism, &run.scores.lie};
  for (int k = 0; k < 3; ++k) {
    std::optional<int> score = FieldNumber(field[6 + static_cast<std::size_t>(k)]);
    if (!score || *score > kMost[k]) return 7 + k;
    *scores[k] = static_cast<std::int16_t>(*score);
  }
  return 0;
}

bool IsResultTable(const zor::DbfTable& table) {
  std::string head;
  return zor::DbfReadHead(table, head) && IsResultTableHead(head);
}

ResultAppendOutcome AppendRunRecord(const std::string& path, const TestRun& run,
                                    bool (*waitOn)(const zor::DbfTable& table),
                                    const core::BlankCompanion& blank) {
  const std::string record = EncodeResultRecord(run);
  return zor::AppendToTable(path, kResultLayout, ResultHead(), waitOn,
                            [&](zor::DbfTable& table) { return AppendHeld(table, record, blank); });
}

ResultAppendOutcome FinishRunRecord(const std::string& path, std::uint32_t first,
                                    const TestRun& run, bool (*waitOn)(const zor::DbfTable& table),
                                    const core::BlankCompanion& blank) {
  const std::string record = EncodeResultRecord(run);
  return zor::AppendToTable(path, kResultLayout, ResultHead(), waitOn, [&](zor::DbfTable& table) {
    if (!IsResultTable(table)) {
      table.fault = {zor::DbfStep::kRead, 0};
      return false;
    }
    const std::optional<std::uint32_t> at = StoredAt(table, first, run, blank.id);
    if (!at) {
      return AppendHeld(table, record, blank);
    }
    if (zor::DbfCountHeld(table) != 0) {
      table.fault = {zor::DbfStep::kWrite, errno};
      return false;
    }
    if (!blank.id.empty() && core::EnsureCompanion(table, *at, record, blank)) {
      core::EnsureItems(table, blank.id, blank.items);
    }
    return true;
  });
}

std::uint32_t ResultsHeld(const std::string& dataDir) {
  zor::DbfTable table;
  if (!OpenForLookup(dataDir, table)) return 0;
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  zor::DbfClose(table);
  return held;
}

bool ResultStored(const std::string& dataDir, std::uint32_t first, const TestRun& run) {
  zor::DbfTable table;
  if (!OpenForLookup(dataDir, table)) return false;
  const bool found = StoredAt(table, first, run, {}).has_value();
  zor::DbfClose(table);
  return found;
}

}  // namespace vt3
