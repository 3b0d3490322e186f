// Companion rows for the benchmarks' databases of many blanks, as a store writes them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "core/dbf/dbf_fields.h"
#include "core/records/blank_fields.h"
#include "core/records/companions.h"

namespace benchdb {

// The identity of blank `i` (from 0): the blanks of a benchmark are told apart at a glance.
inline std::string BlankId(std::uint32_t i) {
  char id[40];
  std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", i, i);
  return id;
}

// The header of a companion table of `fields` that counts `n` rows, without its end marker.
inline std::string CountedHeader(std::span<const zor::DbfField> fields, std::uint32_t n) {
  std::string bytes = zor::MakeEmptyDbf(fields, 2026, 12, 13);
  bytes.pop_back();
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[4 + i] = static_cast<char>(n >> (8 * i));
  }
  return bytes;
}

// Rows gathered in `block` written out every few megabytes; at the `end` all, with the table's
// end marker, and the file closed.
inline void WriteRows(std::FILE* out, std::string& block, bool end) {
  if (end) {
    block.push_back('\x1A');
  }
  if (end || block.size() > (8U << 20)) {
    std::fwrite(block.data(), 1, block.size(), out);
    block.clear();
  }
  if (end) {
    std::fclose(out);
  }
}

// A companion row for every blank of the Yampolsky database, as a store writes them.
inline void MakeCompanions(const std::string& database, std::uint32_t n) {
  const std::string header = CountedHeader(core::kCompanionFields, n);
  std::FILE* out = std::fopen(core::CompanionBlanksPath(database).c_str(), "wb");
  std::fwrite(header.data(), 1, header.size(), out);
  std::FILE* in = std::fopen(database.c_str(), "rb");
  std::fseek(in, static_cast<long>(zor::DbfHeaderLength(zor::kYampolskyFields)), SEEK_SET);
  std::string record(zor::yampolsky_record::kSize, ' ');
  std::string block;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (std::fread(record.data(), 1, record.size(), in) != record.size()) {
      std::fprintf(stderr, "the database is short\n");
      std::exit(1);
    }
    char row[256];
    std::snprintf(row, sizeof row,
                  " %s%10u%08x2026-12-13 10:%02u:%02u2026-12-13 11:%02u:%02u%-64s  0%19s",
                  BlankId(i).c_str(), i + 1, core::RecordCrc(record), i / 60 % 60, i % 60,
                  i / 60 % 60, i % 60, "bench-station", "");
    block += row;
    WriteRows(out, block, false);
  }
  WriteRows(out, block, true);
  std::fclose(in);
}

}  // namespace benchdb
