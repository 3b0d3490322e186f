// Writes the three empty blank databases into a folder: mkdbf FOLDER YEAR MONTH DAY.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "core/records/blank_fields.h"

namespace {

// A database is a file name and a view of its field list. The span does not own the fields, so the
// arrays behind it must live as long as this table.
struct Database {
  const char* fileName;
  std::span<const zor::DbfField> fields;
};

constexpr Database kDatabases[] = {
    {"tyatest.dbf", zor::kYampolskyFields},
    {"lyrtest.dbf", zor::kLearyFields},
    {"lustest.dbf", zor::kLuscherFields},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: mkdbf FOLDER YEAR MONTH DAY\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int year = std::atoi(argv[2]);
  const int month = std::atoi(argv[3]);
  const int day = std::atoi(argv[4]);
  for (const Database& db : kDatabases) {
    const std::string path = folder + "/" + db.fileName;
    const std::string bytes = zor::MakeEmptyDbf(db.fields, year, month, day);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing writes out what is still buffered, so a full disk may show only here. The null test
    // keeps fclose away from a file that never opened.
    if (f != nullptr && std::fclose(f) != 0) {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "mkdbf: cannot write %s\n", path.c_str());
      // The first failure ends the run, and databases written earlier in the loop stay in the
      // folder.
      return 1;
    }
  }
  return 0;
}
