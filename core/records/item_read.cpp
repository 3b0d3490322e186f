#include "core/records/item_read.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/dbf/dbf_table.h"

namespace core {

namespace {

constexpr auto kOffsets = RowOffsets(kItemFields);
constexpr std::uint32_t kRowsPerRead = 16384;  // some 900 KB
constexpr std::size_t kHandOn = std::size_t{1} << 20;
constexpr std::uint32_t kNone = UINT32_MAX;
constexpr int kItems = 1000;  // ITEM has three digits

// The fields in the order of kItemFields.
enum class Field { kId, kItem, kAnswer, kMs, kChanges, kPaused };

// The number right-aligned in a cell of the field; -1 for anything else.
std::int64_t NumberAt(const char* row, Field f) {
  const auto i = static_cast<std::size_t>(f);
  std::int64_t n = -1;
  for (const char* c = row + kOffsets[i]; c != row + kOffsets[i + 1]; ++c) {
    if (*c >= '0' && *c <= '9') {
      n = (n < 0 ? 0 : n * 10) + (*c - '0');
    } else if (*c != ' ' || n >= 0) {
      return -1;
    }
  }
  return n;
}

// The item of a live row; -1 for a row flagged deleted or damaged, or whose item is not a number.
int LiveItem(const char* row) {
  return row[0] == ' ' ? static_cast<int>(NumberAt(row, Field::kItem)) : -1;
}

// The blanks by identity: an open table of their numbers, two slots a blank.
struct IdIndex {
  std::string_view ids;
  std::vector<std::uint32_t> slots;

  static std::size_t Hash(const char* id) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, id, sizeof a);
    std::memcpy(&b, id + kItemIdLength - sizeof b, sizeof b);
    const std::uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  explicit IdIndex(std::string_view all) : ids(all) {
    std::size_t size = 16;
    while (size < 2 * (ids.size() / kItemIdLength)) {
      size *= 2;
    }
    slots.assign(size, kNone);
    for (std::uint32_t b = 0; b < ids.size() / kItemIdLength; ++b) {
      std::size_t s = Hash(ids.data() + b * kItemIdLength) & (size - 1);
      while (slots[s] != kNone) {
        s = (s + 1) & (size - 1);
      }
      slots[s] = b;
    }
  }

  // The first blank of the identity at `id`; kNone for none.
  std::uint32_t Find(const char* id) const {
    for (std::size_t s = Hash(id) & (slots.size() - 1);; s = (s + 1) & (slots.size() - 1)) {
      if (slots[s] == kNone ||
          std::memcmp(ids.data() + std::size_t{slots[s]} * kItemIdLength, id, kItemIdLength) == 0) {
        return slots[s];
      }
    }
  }
};

// Rows of one identity one after another in the table, whose blank is wanted.
struct Run {
  std::uint32_t blank = kNone;
  std::uint32_t first = 0;  // the row, from 0
  std::uint32_t count = 0;
};

// Rows gathered to be handed on in large pieces.
struct Gather {
  const ItemSink& sink;
  std::string rows;

  void Add(const char* first, std::size_t count) {
    rows.append(first, count * kItemRowLength);
    if (rows.size() >= kHandOn) {
      Flush();
    }
  }
  void Flush() {
    if (!rows.empty()) {
      sink.rows(rows);
      rows.clear();
    }
  }
};

// The one read of the table: the rows handed on while they come in the order wanted, and where
// each run of the blanks' rows is kept for a read in another order. False once they did not.
bool ReadInFileOrder(zor::DbfTable& table, const IdIndex& index, Gather& out,
                     std::vector<Run>& runs) {
  std::string block;
  std::array<char, kItemIdLength> runId{};
  Run run;
  bool begun = false;
  bool ordered = true;
  std::uint32_t lastBlank = kNone;  // the blank of the rows handed on last
  int lastItem = -1;
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  for (std::uint32_t first = 0; first < held; first += kRowsPerRead) {
    const std::uint32_t want = std::min(kRowsPerRead, held - first);
    block.resize(std::size_t{want} * kItemRowLength);
    const std::uint32_t got = zor::DbfReadRecords(table, block.data(), first, want);
    // The rows handed on are taken a stretch at a time: most often the whole block.
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    const auto take = [&] {
      if (to == got && from == 0 && out.rows.empty()) {
        block.resize(std::size_t{got} * kItemRowLength);
        out.sink.rows(block);
      } else if (to > from) {
        out.Add(block.data() + std::size_t{from} * kItemRowLength, to - from);
      }
    };
    for (std::uint32_t i = 0; i < got; ++i) {
      const char* row = block.data() + std::size_t{i} * kItemRowLength;
      if (!begun || std::memcmp(row + 1, runId.data(), kItemIdLength) != 0) {
        if (run.blank != kNone) {
          runs.push_back(run);
        }
        std::memcpy(runId.data(), row + 1, kItemIdLength);
        run = {index.Find(row + 1), first + i, 0};
        begun = true;
        lastItem = -1;
      }
      ++run.count;
      const int item = LiveItem(row);
      // A blank's rows again after others, a blank before one handed on, or an item again.
      const bool next =
          ordered && run.blank != kNone && item >= 0 &&
          (lastItem < 0 ? lastBlank == kNone || run.blank > lastBlank : item > lastItem);
      ordered = ordered && (next || run.blank == kNone || item < 0);
      if (!next) {
        continue;
      }
      if (i != to) {
        take();
        from = i;
      }
      to = i + 1;
      lastBlank = run.blank;
      lastItem = item;
    }
    if (ordered) {
      take();
    }
    if (got < want) {
      break;
    }
  }
  if (run.blank != kNone) {
    runs.push_back(run);
  }
  return ordered;
}

// The rows of the runs of one blank: the last live row of each item, in item order.
void HandOnBlank(zor::DbfTable& table, std::span<const Run> ofBlank, std::string& block,
                 std::string& last, Gather& out) {
  std::array<bool, kItems> has{};
  for (const Run& run : ofBlank) {
    for (std::uint32_t done = 0; done < run.count;) {
      const std::uint32_t want = std::min(kRowsPerRead, run.count - done);
      const std::uint32_t got = zor::DbfReadRecords(table, block.data(), run.first + done, want);
      for (std::uint32_t i = 0; i < got; ++i) {
        const char* row = block.data() + std::size_t{i} * kItemRowLength;
        const int item = LiveItem(row);
        if (item >= 0) {
          std::memcpy(last.data() + std::size_t(item) * kItemRowLength, row, kItemRowLength);
          has[static_cast<std::size_t>(item)] = true;
        }
      }
      done = got < want ? run.count : done + got;
    }
  }
  for (std::size_t item = 0; item < has.size(); ++item) {
    if (has[item]) {
      out.Add(last.data() + item * kItemRowLength, 1);
    }
  }
}

}  // namespace

ItemCells ItemCellsOf(const char* row) {
  const char paused = row[kOffsets[static_cast<std::size_t>(Field::kPaused)]];
  return {std::string_view(row + kOffsets[0], kItemIdLength),
          static_cast<std::int32_t>(NumberAt(row, Field::kItem)),
          row[kOffsets[static_cast<std::size_t>(Field::kAnswer)]],
          NumberAt(row, Field::kMs),
          static_cast<std::int32_t>(NumberAt(row, Field::kChanges)),
          LogicalOf(paused)};
}

std::int32_t LogicalOf(char stored) {
  switch (stored) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return 1;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return 0;
    default:
      return -1;
  }
}

ItemReadResult ReadItemsInOrder(const std::string& path, std::string_view ids,
                                const ItemSink& sink) {
  zor::DbfTable table;
  const zor::DbfLayout layout{zor::DbfHeaderLength(kItemFields), kItemRowLength};
  switch (zor::DbfOpenUnheld(path, layout, table)) {
    case zor::DbfOpenResult::kOk:
      break;
    case zor::DbfOpenResult::kOpenFailed: {
      const bool none = errno == ENOENT;
      zor::DbfClose(table);
      return none ? ItemReadResult::kNoTable : ItemReadResult::kUnreadable;
    }
    case zor::DbfOpenResult::kReadFailed:
      zor::DbfClose(table);
      return ItemReadResult::kUnreadable;
  }
  const IdIndex index(ids);
  Gather out{sink, {}};
  std::vector<Run> runs;
  if (!ReadInFileOrder(table, index, out, runs)) {
    out.rows.clear();
    sink.again();
    // The runs of each blank in the order of the blanks, each blank's in file order.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.blank < b.blank; });
    std::string block(std::size_t{kRowsPerRead} * kItemRowLength, ' ');
    std::string last(std::size_t{kItems} * kItemRowLength, ' ');
    for (std::size_t r = 0; r < runs.size();) {
      std::size_t end = r;
      while (end < runs.size() && runs[end].blank == runs[r].blank) {
        ++end;
      }
      HandOnBlank(table, std::span<const Run>(runs).subspan(r, end - r), block, last, out);
      r = end;
    }
  }
  out.Flush();
  zor::DbfClose(table);
  return ItemReadResult::kRead;
}

}  // namespace core
