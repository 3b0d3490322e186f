// A Yampolsky database of many blanks for the benchmarks, written in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "core/text/fields.h"

namespace benchdb {

// n blanks "Respondent i", men and women in turn, each answer given by `answer`; the dates are
// stored by the platform's clock, so a backend must be installed.
inline void MakeYampolskyDatabase(const std::string& path, std::uint32_t n,
                                  char (*answer)(std::uint32_t blank, std::size_t question)) {
  std::string bytes = zor::MakeEmptyDbf(zor::kYampolskyFields, 2026, 12, 13);
  bytes.pop_back();
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[4 + i] = static_cast<char>(n >> (8 * i));
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  zor::YampolskyBlank blank;
  std::memcpy(blank.birthDate, "05.03.91", 9);
  std::memcpy(blank.fillDate, "13.12.26", 9);
  char record[zor::yampolsky_record::kSize];
  zor::BlankToRecord(blank, record);  // the dates; the rest changes from blank to blank
  std::vector<char> block;
  for (std::uint32_t i = 0; i < n; ++i) {
    char name[zor::kNameWidth + 1];
    std::snprintf(name, sizeof name, "Respondent %u", i);
    zor::PadField(record + zor::yampolsky_record::kFullName, name, zor::kNameWidth);
    record[zor::yampolsky_record::kSex] = i % 2 == 0 ? 'm' : 'w';
    for (std::size_t q = 0; q < zor::kYampolskyQuestions; ++q) {
      record[zor::yampolsky_record::kAnswers + q] = answer(i, q);
    }
    block.insert(block.end(), record, record + sizeof record);
    if (block.size() > (8U << 20)) {
      std::fwrite(block.data(), 1, block.size(), f);
      block.clear();
    }
  }
  block.push_back('\x1A');
  std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
}

}  // namespace benchdb
