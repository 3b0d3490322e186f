// One station of the stress test of shared databases, as a process of its own:
//   stations init DB                  an empty Lüscher database
//   stations append DB WORKER N       N blanks named W<worker>-<n>, stored one by one with
//                                     their rows beside, a few ms
//   apart stations pack DB STOPFILE         every 0.2 s until STOPFILE exists: a blank X-<k>
//   stored,
//                                     every X- blank flagged, the file packed, in one change
//   stations read DB STOPFILE         the list opened and every row read, until STOPFILE exists
//   stations vt3 FOLDER WORKER N      N results of W<worker>, numbered, appended to Vt3.dbf
// Each prints what it did on one line and ends with 0, or 1 at the first thing gone wrong.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/records/blank_fields.h"
#include "core/records/blank_list.h"
#include "core/records/blank_records.h"
#include "core/records/vt3_results.h"
#include "core/store/blank_store.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"

namespace {

const zor::DbfLayout kLayout{zor::DbfHeaderLength(zor::kLuscherFields), zor::luscher_record::kSize};

bool Exists(const char* path) {
  return ::access(path, F_OK) == 0;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}

std::string Record(const std::string& name, int n) {
  zor::LuscherBlank blank;
  std::snprintf(blank.fullName, sizeof blank.fullName, "%s", name.c_str());
  std::strcpy(blank.birthDate, "05.03.91");
  std::strcpy(blank.fillDate, "13.12.26");
  for (std::size_t i = 0; i < zor::kLuscherCards; ++i) {
    blank.cardOrder[i] = static_cast<char>('0' + (n + static_cast<int>(i)) % 8);
  }
  std::string record(kLayout.recordLength, ' ');
  zor::BlankToRecord(blank, record.data());
  return record;
}

std::string NameOf(const char* record) {
  std::string name(record + 1, zor::kNameWidth);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// A record that no station writes: torn, shifted or flagged by no one.
bool Whole(const char* record) {
  const std::string name = NameOf(record);
  const bool known = name.rfind('W', 0) == 0 || name.rfind("X-", 0) == 0;
  return (record[0] == ' ' || record[0] == '*') && known &&
         std::string_view(record + zor::luscher_record::kBirthDate, 16) == "1991030520261213";
}

bool Open(const char* path, zor::DbfTable& table) {
  return zor::DbfOpen(path, kLayout, zor::DbfAccess::kReadWrite, table) == zor::DbfOpenResult::kOk;
}

int Init(const char* path) {
  const std::string bytes = zor::MakeEmptyDbf(zor::kLuscherFields, 2026, 12, 13);
  std::FILE* f = std::fopen(path, "wb");
  const bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return f != nullptr && std::fclose(f) == 0 && ok ? 0 : Fail("cannot write the database");
}

// The table stays open, as an add keeps it open while its form is filled in; every 50th blank
// opens it anew. A pause of up to 8 ms before each keeps the stations at it while several packs
// go by.
int Append(const char* path, int worker, int n) {
  zor::DbfTable table;
  std::srand(static_cast<unsigned>(worker));
  for (int i = 0; i < n; ++i) {
    ::usleep(static_cast<useconds_t>(std::rand() % 8000));
    if (i % 50 == 0) {
      zor::DbfClose(table);
      if (!Open(path, table)) {
        return Fail("cannot open the database");
      }
    }
    const std::string record = Record("W" + std::to_string(worker) + "-" + std::to_string(i), i);
    core::BlankCompanion blank{
        core::NewBlankId(), 1'797'000'000, 1'797'000'060, "W" + std::to_string(worker), 0, 0, {}};
    for (std::uint16_t place = 1; place <= zor::kLuscherCards; ++place) {
      blank.items.push_back({place, static_cast<char>('0' + place - 1),
                             static_cast<std::uint32_t>(i * 10 + place), 0, false});
    }
    if (zor::StoreBlank(nullptr, table, record, blank) != zor::StoreResult::kStored) {
      return Fail("append " + std::to_string(i) + " failed");
    }
  }
  zor::DbfClose(table);
  std::printf("worker %d stored %d\n", worker, n);
  return 0;
}

int Pack(const char* path, const char* stop) {
  zor::DbfTable table;
  if (!Open(path, table)) {
    return Fail("cannot open the database");
  }
  int packs = 0;
  std::string record(kLayout.recordLength, ' ');
  while (!Exists(stop)) {
    ::usleep(200 * 1000);
    if (zor::DbfHoldForChange(table) != zor::DbfHold::kHeld) {
      return Fail("cannot hold the database");
    }
    const std::string victim = Record("X-" + std::to_string(packs), packs);
    if (zor::DbfAppendRecord(table, victim.data()) != 0) {
      return Fail("the victim could not be stored");
    }
    for (std::uint32_t i = 0; i < table.header.recordCount; ++i) {
      if (zor::DbfReadRecord(table, record.data(), i) != 0 || !Whole(record.data())) {
        return Fail("record " + std::to_string(i) + " is not whole before a pack");
      }
      if (NameOf(record.data()).rfind("X-", 0) == 0 && zor::DbfMarkDeleted(table, i) != 0) {
        return Fail("cannot flag record " + std::to_string(i));
      }
    }
    if (core::PackWithCompanions(table, path) != 0) {
      return Fail("the pack failed");
    }
    zor::DbfEndHold(table);
    ++packs;
  }
  zor::DbfClose(table);
  std::printf("packed %d times\n", packs);
  return 0;
}

int Read(const char* path, const char* stop) {
  zor::DbfTable table;
  if (zor::DbfOpen(path, kLayout, zor::DbfAccess::kRead, table) != zor::DbfOpenResult::kOk) {
    return Fail("cannot open the database");
  }
  int reads = 0;
  zor::BlankList list;
  std::vector<char> records;
  while (!Exists(stop)) {
    zor::ListFailure failure;
    std::uint32_t failedAt;
    const std::uint32_t rows = zor::OpenListRows(table, list, zor::kBlankLineWidth,
                                                 zor::BuildBlankLine, failure, failedAt);
    if (failure != zor::ListFailure::kNone || rows != table.header.recordCount) {
      return Fail("the list has " + std::to_string(rows) + " of " +
                  std::to_string(table.header.recordCount) + " rows");
    }
    // The rows as the list's file holds them, whatever other stations do to the database.
    records.resize(std::size_t{rows} * kLayout.recordLength);
    if (zor::DbfReadRecords(table, records.data(), 0, rows) != rows) {
      return Fail("the rows could not be read");
    }
    for (std::uint32_t i = 0; i < rows; ++i) {
      if (!Whole(records.data() + std::size_t{i} * kLayout.recordLength)) {
        return Fail("row " + std::to_string(i) + " is not a whole blank");
      }
    }
    ++reads;
  }
  zor::DbfClose(table);
  std::printf("read the list %d times\n", reads);
  return 0;
}

int Vt3(const char* folder, int worker, int n) {
  for (int i = 0; i < n; ++i) {
    vt3::TestRun run;
    run.respondent = {"W" + std::to_string(worker), std::to_string(i), "", "", vt3::kMale, 75};
    run.scores = {static_cast<std::int16_t>(i % 25), static_cast<std::int16_t>(worker),
                  static_cast<std::int16_t>(i % 10)};
    const vt3::ResultAppendOutcome outcome =
        vt3::AppendRunRecord(std::string(folder) + "/" + vt3::kResultsFileName, run, nullptr);
    if (outcome.result != vt3::ResultAppend::kStored) {
      return Fail("result " + std::to_string(i) + " not stored, errno " +
                  std::to_string(outcome.fault.err));
    }
  }
  std::printf("worker %d appended %d results\n", worker, n);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  headless::Install(headless::Script());  // the clock of the records: 13 December 2026
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "init") {
    return Init(argv[2]);
  }
  if (args.size() == 4 && args[0] == "append") {
    return Append(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  if (args.size() == 3 && args[0] == "pack") {
    return Pack(argv[2], argv[3]);
  }
  if (args.size() == 3 && args[0] == "read") {
    return Read(argv[2], argv[3]);
  }
  if (args.size() == 4 && args[0] == "vt3") {
    return Vt3(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  std::fprintf(stderr, "usage: see the head of stations.cpp\n");
  return 2;
}
