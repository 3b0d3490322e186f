// Scratch folders for tests. ctest runs every case in a process of its own, side by side, so
// each folder is made fresh by mkdtemp and never shared by name.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// A fresh empty folder below the system's temporary one, removed with all it holds at the end.
// `pattern` is the start of its name; mkdtemp adds six characters.
struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const std::string& pattern = "psy-test-") {
    std::string name = (std::filesystem::temp_directory_path() / (pattern + "XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) {
      ADD_FAILURE() << "no temporary folder " << name;
    }
    path = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // The folder's path with a slash at its end, to put file names after.
  std::string Prefix() const { return path.string() + "/"; }
};

// A fresh folder that is the current one while it lives; the previous one comes back after.
struct WorkInTempFolder {
  std::filesystem::path previous = std::filesystem::current_path();
  TempFolder folder;
  explicit WorkInTempFolder(const std::string& pattern = "psy-test-") : folder(pattern) {
    std::filesystem::current_path(folder.path);
  }
  ~WorkInTempFolder() { std::filesystem::current_path(previous); }
  WorkInTempFolder(const WorkInTempFolder&) = delete;
  WorkInTempFolder& operator=(const WorkInTempFolder&) = delete;
  std::string Prefix() const { return folder.Prefix(); }
};

// A folder of this process's own for files that outlive a single scope; removed at exit.
inline const TempFolder& ProcessTempFolder() {
  static const TempFolder folder;
  return folder;
}

}  // namespace testsupport
