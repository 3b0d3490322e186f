#include "core/records/companion_read.h"

#include <algorithm>
#include <functional>
#include <future>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "core/records/companions.h"

namespace core {

namespace {

// The fields in the order of kCompanionFields.
enum class Field { kId, kRecNo, kCrc, kStarted, kFinished, kStation, kPauses, kCorrected };

constexpr auto kOffsets = RowOffsets(kCompanionFields);
constexpr std::size_t kRowLength = kOffsets.back();
constexpr std::uint32_t kRowsPerRead = 4096;
constexpr std::size_t kIdLength = 36;

const zor::DbfLayout kLayout{zor::DbfHeaderLength(kCompanionFields), kRowLength};

std::string_view Cell(std::string_view row, Field f) {
  const auto i = static_cast<std::size_t>(f);
  return row.substr(kOffsets[i], kCompanionFields[i].length);
}

std::string_view Trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A number of the field's digits; nothing for anything else.
std::optional<std::uint32_t> NumberOf(std::string_view cell) {
  const std::string_view digits = Trimmed(cell);
  if (digits.empty() || digits.size() > 10) {
    return std::nullopt;
  }
  std::uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n <= UINT32_MAX ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(n))
                         : std::nullopt;
}

// Each byte's value as a lower-case hex digit, -1 for the others.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int d = 0; d < 16; ++d) {
    values[static_cast<unsigned char>("0123456789abcdef"[d])] = static_cast<std::int8_t>(d);
  }
  return values;
}();

int HexValue(char c) {
  return kHexValues[static_cast<unsigned char>(c)];
}

// The hex digits of `text` into `words`, eight a word, the dashes of an identity skipped;
// false for any other character.
bool HexWords(std::string_view text, std::span<std::uint32_t> words) {
  std::size_t digit = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.size() == kIdLength && (i == 8 || i == 13 || i == 18 || i == 23)) {
      if (text[i] != '-') {
        return false;
      }
      continue;
    }
    const int v = HexValue(text[i]);
    if (v < 0) {
      return false;
    }
    std::uint32_t& w = words[digit / 8];
    w = w << 4 | static_cast<std::uint32_t>(v);
    ++digit;
  }
  return digit == words.size() * 8;
}

struct IdHash {
  std::size_t operator()(const std::array<std::uint32_t, 4>& id) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (std::uint32_t w : id) {
      h = (h ^ w) * 0xBF58476D1CE4E5B9ULL;
    }
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

// Which keys share their identity with another: only their identities need remembering while
// binding. An open table of key numbers, two slots a key.
std::vector<bool> SharedIds(std::span<const CompanionKey> keys) {
  std::vector<bool> shared(keys.size(), false);
  std::size_t slots = 16;
  while (slots < 2 * keys.size()) {
    slots *= 2;
  }
  std::vector<std::uint32_t> table(slots, kNoRecord);
  for (std::uint32_t k = 0; k < keys.size(); ++k) {
    for (std::size_t s = IdHash{}(keys[k].id) & (slots - 1);; s = (s + 1) & (slots - 1)) {
      if (table[s] == kNoRecord) {
        table[s] = k;
        break;
      }
      if (keys[table[s]].id == keys[k].id) {
        shared[table[s]] = true;
        shared[k] = true;
        break;
      }
    }
  }
  return shared;
}

// Calls `each` with the number and bytes of every whole record of the table from `from` to
// `to`, read in blocks.
void ReadRange(zor::DbfTable& table, std::uint32_t from, std::uint32_t to,
               const std::function<void(std::uint32_t, std::string_view)>& each) {
  const std::size_t len = table.header.recordLength;
  std::string block(kRowsPerRead * len, ' ');
  for (std::uint32_t first = from; first < to; first += kRowsPerRead) {
    const std::uint32_t want = std::min(kRowsPerRead, to - first);
    const std::uint32_t got = zor::DbfReadRecords(table, block.data(), first, want);
    for (std::uint32_t i = 0; i < got; ++i) {
      each(first + i, std::string_view(block).substr(i * len, len));
    }
    if (got < want) {
      break;
    }
  }
}

// The whole records held cut into a few runs, each read on a thread of its own (the reads do
// not move the file's offset): `run(part, from, to)`. Returns how many runs.
std::size_t InRuns(zor::DbfTable& table,
                   const std::function<void(std::size_t, std::uint32_t, std::uint32_t)>& run) {
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  const std::uint32_t runs =
      std::clamp(std::min(std::thread::hardware_concurrency(), held / kRowsPerRead), 1U, 8U);
  std::vector<std::future<void>> pending;
  for (std::uint32_t p = 0; p < runs; ++p) {
    const auto from = static_cast<std::uint32_t>(std::uint64_t{held} * p / runs);
    const auto to = static_cast<std::uint32_t>(std::uint64_t{held} * (p + 1) / runs);
    pending.push_back(std::async(std::launch::async, run, p, from, to));
  }
  for (std::future<void>& done : pending) {
    done.get();
  }
  return runs;
}

}  // namespace

std::optional<CompanionKey> CompanionKeyOf(std::string_view bytes, std::uint32_t row) {
  CompanionKey key;
  key.row = row;
  const std::optional<std::uint32_t> recNo = NumberOf(Cell(bytes, Field::kRecNo));
  std::array<std::uint32_t, 1> crc{};
  if (bytes.size() != kRowLength || bytes[0] != ' ' || !recNo ||
      !HexWords(Cell(bytes, Field::kId), key.id) || !HexWords(Cell(bytes, Field::kCrc), crc)) {
    return std::nullopt;
  }
  key.recNo = *recNo;
  key.crc = crc[0];
  return key;
}

RecordKeys ReadRecordKeys(zor::DbfTable& table) {
  RecordKeys keys;
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  keys.crcs.resize(held);
  std::vector<std::uint8_t> deleted(held);
  std::vector<std::uint32_t> read(8, 0);
  const std::size_t runs =
      InRuns(table, [&](std::size_t part, std::uint32_t from, std::uint32_t to) {
        ReadRange(table, from, to, [&](std::uint32_t n, std::string_view record) {
          keys.crcs[n] = RecordCrc(record);
          deleted[n] = record[0] == static_cast<char>(zor::kDbfDeletedFlag) ? 1 : 0;
          read[part] = n + 1 - from;
        });
      });
  // A file cut short while it was read holds the records before the first gap.
  std::uint32_t whole = 0;
  for (std::size_t p = 0; p < runs; ++p) {
    const auto from = static_cast<std::uint32_t>(std::uint64_t{held} * p / runs);
    const auto to = static_cast<std::uint32_t>(std::uint64_t{held} * (p + 1) / runs);
    whole = from + read[p];
    if (whole < to) {
      break;
    }
  }
  keys.crcs.resize(whole);
  keys.deleted.assign(deleted.begin(), deleted.begin() + whole);
  return keys;
}

std::vector<std::uint32_t> BindKeys(std::span<const CompanionKey> keys, const RecordKeys& records) {
  const std::vector<std::uint32_t>& crcs = records.crcs;
  std::vector<std::uint32_t> bound(keys.size(), kNoRecord);
  std::vector<bool> taken = records.deleted;
  const std::vector<bool> shared = SharedIds(keys);
  std::unordered_set<std::array<std::uint32_t, 4>, IdHash> ids;  // the shared ones bound
  const auto idFree = [&](std::size_t k) { return !shared[k] || !ids.contains(keys[k].id); };
  const auto bind = [&](std::size_t k, std::uint32_t n) {
    bound[k] = n;
    if (shared[k]) {
      ids.insert(keys[k].id);
    }
  };
  // A correction writes its row before its pack drops the old one: the latest row first.
  bool unbound = false;
  for (std::size_t k = keys.size(); k-- > 0;) {
    const std::uint32_t n = keys[k].recNo - 1;
    if (keys[k].recNo > 0 && n < crcs.size() && crcs[n] == keys[k].crc && !taken[n] && idFree(k)) {
      bind(k, n);
      taken[n] = true;
    } else {
      unbound = true;
    }
  }
  if (!unbound) {
    return bound;
  }
  // The free records of the checksums the rows left over look for, the first first.
  std::unordered_map<std::uint32_t, std::pair<std::vector<std::uint32_t>, std::size_t>> byCrc;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (bound[k] == kNoRecord && idFree(k)) {
      byCrc.try_emplace(keys[k].crc);
    }
  }
  for (std::uint32_t n = 0; n < crcs.size(); ++n) {
    const auto free = taken[n] ? byCrc.end() : byCrc.find(crcs[n]);
    if (free != byCrc.end()) {
      free->second.first.push_back(n);
    }
  }
  for (std::size_t k = keys.size(); k-- > 0;) {
    if (bound[k] != kNoRecord || !idFree(k)) {
      continue;
    }
    auto& [free, next] = byCrc.find(keys[k].crc)->second;
    if (next < free.size()) {
      bind(k, free[next++]);
    }
  }
  return bound;
}

bool OpenCompanionReader(zor::DbfTable& database, CompanionReader& reader) {
  if (zor::DbfOpenUnheld(CompanionBlanksPath(database.path), kLayout, reader.table) !=
      zor::DbfOpenResult::kOk) {
    zor::DbfClose(reader.table);
    return false;
  }
  // Each row's key at its place, then those of the rows that key nothing taken out.
  std::vector<CompanionKey> keys(zor::DbfRecordsHeld(reader.table), {kNoRecord, 0, 0, {}});
  InRuns(reader.table, [&](std::size_t, std::uint32_t from, std::uint32_t to) {
    ReadRange(reader.table, from, to, [&](std::uint32_t r, std::string_view row) {
      if (const std::optional<CompanionKey> key = CompanionKeyOf(row, r)) {
        keys[r] = *key;
      }
    });
  });
  std::erase_if(keys, [](const CompanionKey& key) { return key.row == kNoRecord; });
  const RecordKeys records = ReadRecordKeys(database);
  const std::vector<std::uint32_t> bound = BindKeys(keys, records);
  reader.rowOf.assign(records.crcs.size(), kNoRecord);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (bound[k] != kNoRecord) {
      reader.rowOf[bound[k]] = keys[k].row;
    }
  }
  reader.block.resize(std::size_t{kRowsPerRead} * kRowLength);
  reader.first = 0;
  reader.count = 0;
  return true;
}

std::string_view CompanionRowOf(CompanionReader& reader, std::uint32_t n) {
  const std::uint32_t r = n < reader.rowOf.size() ? reader.rowOf[n] : kNoRecord;
  if (r == kNoRecord) {
    return {};
  }
  if (r < reader.first || r >= reader.first + reader.count) {
    // A block is read where the rows go on in file order from this one; a row that the next
    // record's comes before, as a corrected blank's at the end of the table, is read alone.
    std::uint32_t next = kNoRecord;
    for (std::size_t m = n + 1; m < reader.rowOf.size() && next == kNoRecord; ++m) {
      next = reader.rowOf[m];
    }
    if (next != kNoRecord && next < r) {
      reader.single.resize(kRowLength);
      return zor::DbfReadRecords(reader.table, reader.single.data(), r, 1) == 1
                 ? std::string_view(reader.single)
                 : std::string_view();
    }
    reader.first = r;
    reader.count = zor::DbfReadRecords(reader.table, reader.block.data(), r, kRowsPerRead);
  }
  if (r >= reader.first + reader.count) {
    return {};
  }
  return std::string_view(reader.block).substr((r - reader.first) * kRowLength, kRowLength);
}

void CloseCompanionReader(CompanionReader& reader) {
  zor::DbfClose(reader.table);
  reader.rowOf = {};
  reader.block = {};
}

CompanionCells CellsOf(std::string_view row) {
  return {Cell(row, Field::kId),
          Cell(row, Field::kStarted),
          Cell(row, Field::kFinished),
          Trimmed(Cell(row, Field::kStation)),
          Cell(row, Field::kCorrected),
          static_cast<std::uint16_t>(NumberOf(Cell(row, Field::kPauses)).value_or(0))};
}

std::optional<StoredTime> StoredTimeOf(std::string_view text) {
  constexpr std::string_view kForm = "0000-00-00 00:00:00";
  if (text.size() != kForm.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    if (kForm[i] == '0' ? text[i] < '0' || text[i] > '9' : text[i] != kForm[i]) {
      return std::nullopt;
    }
  }
  const auto two = [text](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  const StoredTime t{two(0) * 100 + two(2), two(5), two(8), two(11), two(14), two(17)};
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 60) {
    return std::nullopt;
  }
  return t;
}

}  // namespace core
