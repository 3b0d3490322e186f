// The list of a database's blanks for the list browser: one line per record, held in one
// block of text, and one mark per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "zor/storage/dbf_table.h"

namespace zor {

// Memory for the big arrays of a list, in huge pages where the system offers them: a list of
// a million blanks then costs a few dozen page faults instead of twenty thousand.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* p);

template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) { FreeLarge(p); }
  friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

struct LargeDelete {
  void operator()(char* p) const { FreeLarge(p); }
};

struct BlankList {
  std::unique_ptr<char[], LargeDelete> text;
  std::vector<std::string_view, LargeAllocator<std::string_view>> lines;  // views into `text`
  std::vector<std::uint8_t> marks;                                        // 0 or 1 per line
  void Clear();
};

// Width of a Yampolsky or Lüscher list line: name, birth date, fill-in date, sex.
inline constexpr std::size_t kBlankLineWidth = 63;

// The line of a record with the name at 1-40, the dates at 41-48 and 49-56 and the sex at 57.
void BuildBlankLine(const char* record, char* line);

// What stopped a list build early.
enum class ListFailure { kNone, kMemory, kRead };

// Reads the records from 0 on in blocks and builds one line of `width` characters each with
// `build`; clears every mark. Stops at the first record that cannot be read. Returns the
// number of lines built; on a failure `failedAt` is the record it happened at.
std::uint32_t BuildListLines(DbfTable& table, BlankList& list, std::size_t width,
                             void (*build)(const char* record, char* line), ListFailure& failure,
                             std::uint32_t& failedAt);

// The list of a Yampolsky or Lüscher database, under a wait window; failures are written
// to the console. Returns the number of lines built.
std::uint32_t LoadBlankList(DbfTable& table, BlankList& list);

}  // namespace zor
