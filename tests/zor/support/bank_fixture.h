// Small text banks written by the tests themselves, well formed or damaged on purpose.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/banks/bank_format.h"
#include "platform/base/cp866.h"
#include "tests/support/temp_folder.h"

namespace fixture {

// UTF-8 text as the bytes a bank stores for it.
inline std::string Stored(std::string_view utf8) {
  std::string s = pc::ToCp866(utf8);
  for (char& c : s) {
    c = static_cast<char>(zor::StoreBankChar(static_cast<std::uint8_t>(c)));
  }
  return s;
}

// A text body: its lines, each with its line terminator, then the text terminator.
inline std::string Body(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view line : lines) {
    s += Stored(line) + static_cast<char>(zor::kLineEnd);
  }
  return s + static_cast<char>(zor::kTextEnd);
}

// The bank of the bodies in order, with the index pointing at each.
inline std::string Bank(const std::vector<std::string>& bodies) {
  std::string s(2 + 4 * bodies.size(), '\0');
  s[0] = static_cast<char>(bodies.size() & 0xFF);
  s[1] = static_cast<char>(bodies.size() >> 8);
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    std::size_t at = s.size();
    for (int i = 0; i < 4; ++i) {
      s[2 + 4 * k + i] = static_cast<char>((at >> (8 * i)) & 0xFF);
    }
    s += bodies[k];
  }
  return s;
}

// A file in the process's temporary folder, removed at the end of the test.
struct TempFile {
  std::string path;
  TempFile(const std::string& name, const std::string& bytes)
      : path(testsupport::ProcessTempFolder().Prefix() + name) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~TempFile() { std::remove(path.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
};

}  // namespace fixture
