// Helpers shared by the vt3 screen tests.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/headless.h"

namespace vt3test {

// Installs the headless machine with the script and gives the program a whole-screen window.
inline void Start(const headless::Script& script, const headless::Options& options = {}) {
  headless::Install(script, options);
  pc::con::SetWindow(1, 1, 80, 25);
  pc::con::SetAttr(0x07);
}

// Row of the screen, 1-based as the program counts it.
inline std::string ScreenRow(int row) {
  return headless::Row(row - 1);
}

}  // namespace vt3test

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "platform/platform.h"

namespace vt3test {

// A fresh directory that is also the current one while the test runs.
struct TempDir {
  std::filesystem::path path, previous;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vt3test-XXXXXX").string();
    path = mkdtemp(pattern.data());
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~TempDir() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
  std::string Prefix() const { return path.string() + "/"; }
};

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// The keys of a whole test run: six fields accepted as typed, the instruction, 57 answers
// ("Да" unless the answer's index is listed in `no`).
inline headless::Script& TestRunKeys(headless::Script& s, std::initializer_list<int> no = {}) {
  s.Text("bdfyjd").Key(pc::key::kEnter);  // ИВАНОВ
  s.Text("gtnh").Key(pc::key::kEnter);    // ПЕТР
  s.Key(pc::key::kEnter);
  s.Text("v").Key(pc::key::kEnter);      // М
  s.Text("pfdjl").Key(pc::key::kEnter);  // ЗАВОД
  s.Text("1975").Key(pc::key::kEnter);
  s.Key(pc::key::kEnter);
  for (int i = 1; i <= 57; ++i) {
    bool isNo = false;
    for (int n : no) isNo = isNo || n == i;
    if (isNo) s.Key(pc::key::kDown);
    s.Key(pc::key::kEnter);
  }
  return s;
}

}  // namespace vt3test
