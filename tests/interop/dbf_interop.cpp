// The blank databases as this system writes and reads them, for the readers of other dBase
// programs to check:
//   dbf_interop write FOLDER   appends the blanks given on stdin to FOLDER's databases
//   dbf_interop read KIND FILE prints the blanks of a database on stdout
// A blank is one line of tab-separated UTF-8 fields, led by its test: tya, lyr or lus.
// "pack KIND N" marks record N of a database deleted and packs it.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"

namespace {

// The record size and the field list together give the layout a file is opened with, so they must
// describe the same record.
struct Kind {
  const char* name;
  const char* file;
  std::uint16_t size;
  std::span<const zor::DbfField> fields;
};
constexpr Kind kKinds[] = {
    {"tya", "tyatest.dbf", zor::yampolsky_record::kSize, zor::kYampolskyFields},
    {"lyr", "lyrtest.dbf", zor::leary_record::kSize, zor::kLearyFields},
    {"lus", "lustest.dbf", zor::luscher_record::kSize, zor::kLuscherFields},
};

// The pointer leads into the constant table and stays valid for the whole run; an unknown name
// gives null.
const Kind* FindKind(const std::string& name) {
  for (const Kind& k : kKinds) {
    if (name == k.name) {
      return &k;
    }
  }
  return nullptr;
}

// The line is cut while still UTF-8 and each part converted afterwards. An empty line gives no
// parts, and an empty field between two tabs gives an empty part, which keeps the later fields in
// their places.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, '\t')) {
    parts.push_back(pc::ToCp866(part));
  }
  return parts;
}

template <std::size_t N>
void Set(char (&field)[N], const std::string& text) {
  // Clearing first leaves zeros after a short text. A text of N bytes or more is cut to N and
  // leaves no terminator, which is why Text reads with a bound.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N));
}

std::string Text(const char* field, std::size_t n) {
  return pc::ToUtf8(std::string(field, ::strnlen(field, n)));
}

// The record of a blank line; false when the line is not one.
bool ToRecord(const std::vector<std::string>& f, std::string& record) {
  // f must have at least one part, which Write makes sure of. The counts include the leading key:
  // tya takes five fields after it, lyr seven. An empty one-letter field is stored as a zero byte,
  // since indexing a string at its end gives that.
  if (f[0] == "tya" && f.size() == 6) {
    zor::YampolskyBlank b;
    Set(b.fullName, f[1]);
    Set(b.birthDate, f[2]);
    Set(b.fillDate, f[3]);
    b.sex = f[4][0];
    Set(b.answers, f[5]);
    // The record must have its full size before the call, which writes through a bare pointer.
    record.resize(zor::yampolsky_record::kSize);
    zor::BlankToRecord(b, record.data());
  } else if (f[0] == "lyr" && f.size() == 8) {
    zor::LearyBlank b;
    b.ratingKind = f[1][0];
    Set(b.raterName, f[2]);
    Set(b.ratedName, f[3]);
    Set(b.birthDate, f[4]);
    Set(b.fillDate, f[5]);
    b.sex = f[6][0];
    Set(b.answers, f[7]);
    record.resize(zor::leary_record::kSize);
    zor::BlankToRecord(b, record.data());
  } else if (f[0] == "lus" && f.size() == 6) {
    zor::LuscherBlank b;
    Set(b.fullName, f[1]);
    Set(b.birthDate, f[2]);
    Set(b.fillDate, f[3]);
    b.sex = f[4][0];
    Set(b.cardOrder, f[5]);
    record.resize(zor::luscher_record::kSize);
    zor::BlankToRecord(b, record.data());
  } else {
    return false;
  }
  return true;
}

// Adds the fields in the order ToRecord takes them, so a printed line has the shape of an input
// line. The last branch takes whatever is neither tya nor lyr; a new kind needs a branch of its
// own before it.
std::string FromRecord(const Kind& kind, const char* record) {
  std::string out = kind.name;
  auto add = [&](const std::string& s) { out += "\t" + s; };
  if (std::strcmp(kind.name, "tya") == 0) {
    zor::YampolskyBlank b;
    zor::RecordToBlank(record, b);
    add(Text(b.fullName, 40));
    add(b.birthDate);
    add(b.fillDate);
    add(std::string(1, b.sex));
    add(Text(b.answers, 257));
  } else if (std::strcmp(kind.name, "lyr") == 0) {
    zor::LearyBlank b;
    zor::RecordToBlank(record, b);
    add(std::string(1, b.ratingKind));
    add(Text(b.raterName, 40));
    add(Text(b.ratedName, 40));
    add(b.birthDate);
    add(b.fillDate);
    add(std::string(1, b.sex));
    add(Text(b.answers, 128));
  } else {
    zor::LuscherBlank b;
    zor::RecordToBlank(record, b);
    add(Text(b.fullName, 40));
    add(b.birthDate);
    add(b.fillDate);
    add(std::string(1, b.sex));
    add(Text(b.cardOrder, 8));
  }
  return out;
}

// Reading and writing both come through here with the same access. Messages go to stderr, so
// stdout carries nothing but blanks.
bool Open(const Kind& kind, const std::string& path, zor::DbfTable& table) {
  const zor::DbfLayout layout{zor::DbfHeaderLength(kind.fields), kind.size};
  if (zor::DbfOpen(path, layout, zor::DbfAccess::kReadWrite, table) == zor::DbfOpenResult::kOk) {
    return true;
  }
  std::cerr << "dbf_interop: cannot open " << path << "\n";
  return false;
}

// Every line opens and closes its table anew, so kinds may be mixed freely in one input. The first
// line that fails ends the run with 1, and what earlier lines stored stays.
int Write(const std::string& folder) {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::vector<std::string> f = Split(line);
    if (f.empty()) {
      continue;
    }
    // A pack line with any other number of parts is looked up as a kind called "pack", which does
    // not exist, and so is refused.
    bool pack = f[0] == "pack" && f.size() == 3;
    const Kind* kind = FindKind(pack ? f[1] : f[0]);
    if (kind == nullptr) {
      std::cerr << "dbf_interop: not a blank: " << line << "\n";
      return 1;
    }
    const std::string path = folder + "/" + kind->file;
    zor::DbfTable table;
    if (!Open(*kind, path, table)) {
      return 1;
    }
    int failed = 0;
    if (pack) {
      // Packing runs only if marking returned 0, and a nonzero result of either makes failed 1.
      failed = zor::DbfMarkDeleted(table, static_cast<std::uint32_t>(std::stoul(f[2]))) ||
               zor::DbfPack(table, path);
    } else {
      std::string record;
      if (!ToRecord(f, record)) {
        std::cerr << "dbf_interop: not a blank: " << line << "\n";
        return 1;
      }
      failed = zor::DbfAppendRecord(table, record.data());
    }
    zor::DbfClose(table);
    if (failed != 0) {
      std::cerr << "dbf_interop: failed: " << line << "\n";
      return 1;
    }
  }
  return 0;
}

int Read(const Kind& kind, const std::string& path) {
  zor::DbfTable table;
  if (!Open(kind, path, table)) {
    return 1;
  }
  // One buffer of the kind's record size serves all the records, each printed before the next is
  // read.
  std::vector<char> record(kind.size);
  for (std::uint32_t i = 0; i < table.header.recordCount; ++i) {
    if (zor::DbfReadRecord(table, record.data(), i) != 0) {
      std::cerr << "dbf_interop: cannot read record " << i << "\n";
      return 1;
    }
    std::cout << FromRecord(kind, record.data()) << "\n";
  }
  zor::DbfClose(table);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  headless::Install(headless::Script());  // the clock of the records: 13 December 2026
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "write") {
    return Write(args[1]);
  }
  // The kind is looked up here first so that the next line can dereference it; an unknown kind
  // ends in the usage message and exit code 2, while a failed run gives 1.
  if (args.size() == 3 && args[0] == "read" && FindKind(args[1]) != nullptr) {
    return Read(*FindKind(args[1]), args[2]);
  }
  std::cerr << "usage: dbf_interop write FOLDER | read tya|lyr|lus FILE\n";
  return 2;
}
