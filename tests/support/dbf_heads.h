// Blank databases under the heads that other installations and database programs write: the
// same records, their answers divided among other fields, or a 0x00 after the terminator.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/dbf/dbf_fields.h"

namespace testsupport {

struct OtherHead {
  const char* what;
  std::size_t answersPerField;  // 0: the fields as they are
  bool padded;                  // a 0x00 after the terminator
};

inline constexpr OtherHead kOtherHeads[] = {
    {"our own head", 0, false},
    {"the answers in fields of 100", 100, false},
    {"a field per answer", 1, false},
    {"a 0x00 after the terminator", 0, true},
};

// The fields up to the sex as they are, the rest of the record in fields of `perField`
// characters (the last one shorter) named A1, A2 and so on.
inline std::vector<zor::DbfField> FieldsOf(std::span<const zor::DbfField> ours,
                                           std::size_t perField) {
  // The fields point into the names for the test's run.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 1; i <= 300; ++i) {
      n.push_back("A" + std::to_string(i));
    }
    return n;
  }();
  if (perField == 0) {
    return {ours.begin(), ours.end()};
  }
  std::vector<zor::DbfField> split;
  std::size_t answers = 0;
  bool afterSex = false;
  for (const zor::DbfField& f : ours) {
    if (afterSex) {
      answers += f.length;
    } else {
      split.push_back(f);
      afterSex = std::strcmp(f.name, "SEX") == 0;
    }
  }
  for (std::size_t at = 0, k = 0; at < answers; at += perField, ++k) {
    const auto length = static_cast<std::uint8_t>(std::min(perField, answers - at));
    split.push_back({names.at(k).c_str(), 'C', length});
  }
  return split;
}

// A database of the records (flag first) under the head of the fields, counting `count`, dated
// 13.12.2026, the end marker after the records.
inline std::string DatabaseOf(std::span<const zor::DbfField> fields, bool padded,
                              const std::vector<std::string>& records, std::uint32_t count) {
  zor::DbfHeader header;
  header.year = 126;
  header.month = 12;
  header.day = 13;
  header.recordCount = count;
  std::string bytes = zor::DbfHeadBytes(fields, header, zor::DbfFieldOffsets::kLeftOut);
  if (padded) {
    bytes.push_back('\0');
    bytes[8] = static_cast<char>(bytes.size());
    bytes[9] = static_cast<char>(bytes.size() >> 8);
  }
  for (const std::string& r : records) {
    bytes += r;
  }
  bytes.push_back('\x1A');
  return bytes;
}

// The same under one of the other heads.
inline std::string DatabaseOf(std::span<const zor::DbfField> ours, const OtherHead& head,
                              const std::vector<std::string>& records, std::uint32_t count) {
  return DatabaseOf(FieldsOf(ours, head.answersPerField), head.padded, records, count);
}

}  // namespace testsupport
