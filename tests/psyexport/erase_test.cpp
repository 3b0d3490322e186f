// psyexport --erase: afterwards no byte of the person is in any file of the folder, everyone
// else's blanks and companion rows are as they were, and an erasure killed at any step ends
// the same once the command is run again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/erasure/erase_files.h"
#include "core/erasure/erase_person.h"
#include "core/journal/audit_log.h"
#include "core/records/companion_items.h"
#include "core/records/companions.h"
#include "core/store/erase_records.h"
#include "erase_folder.h"
#include "platform/headless/headless.h"
#include "psyexport/erase_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using erase_folder::kBirth;
using erase_folder::kName;
using erase_folder::kSurname;
using erase_folder::kTyped;
using Folder = std::map<std::string, std::string>;

// The erasure, what it tells kept in `told`.
int Erase(std::vector<std::string> args, std::string* told = nullptr) {
  std::string program = "psyexport";
  std::vector<char*> argv{program.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  testing::internal::CaptureStdout();
  const int status = psyexport::RunErase(static_cast<int>(argv.size()), argv.data());
  const std::string text = testing::internal::GetCapturedStdout();
  if (told != nullptr) *told = text;
  return status;
}

std::vector<std::string> ByName(const fs::path& folder, const char* birth = kBirth) {
  return {"--erase", "--name", kTyped, "--birth", birth, "--yes", folder.string()};
}

void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The files whose bytes or path hold `bytes`.
std::set<std::string> Holding(const Folder& files, const std::string& bytes) {
  std::set<std::string> found;
  for (const auto& [path, content] : files) {
    if (content.find(bytes) != std::string::npos || path.find(bytes) != std::string::npos) {
      found.insert(path);
    }
  }
  return found;
}

// The records of a dBase file's bytes, deletion flag first.
std::vector<std::string> Records(const std::string& file) {
  const auto u16 = [&file](std::size_t at) {
    return static_cast<std::size_t>(static_cast<std::uint8_t>(file[at]) |
                                    static_cast<std::uint8_t>(file[at + 1]) << 8U);
  };
  const std::size_t head = u16(8);
  const std::size_t length = u16(10);
  std::vector<std::string> records;
  for (std::size_t at = head; at + length <= file.size(); at += length) {
    records.push_back(file.substr(at, length));
  }
  return records;
}

std::string Hex(std::uint32_t crc) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

// What must stay of the others: each database's live records without the person, its blanks
// rows of those records (RECNO aside: a pack numbers them anew) and their item rows.
struct Others {
  std::map<std::string, std::vector<std::string>> records, blankRows, itemRows;
  std::set<std::string> theirIds, allIds;
};

constexpr const char* kDatabases[] = {"tyatest", "lyrtest", "lustest",
                                      "kmttest", "Vt3",     "respondents"};
constexpr std::size_t kRecNoAt = 37;  // after the flag and BLANK_ID

Others OthersOf(const Folder& files, bool before) {
  const std::string surname = pc::ToCp866(kSurname);
  Others others;
  for (const std::string db : kDatabases) {
    std::set<std::string> crcs;
    for (const std::string& record : Records(files.at(db + ".dbf"))) {
      if (before && (record[0] == '*' || record.find(surname) != std::string::npos)) continue;
      others.records[db].push_back(record);
      crcs.insert(Hex(core::RecordCrc(record)));
    }
    if (!files.contains(db + "_blanks.dbf")) continue;
    if (files.contains(db + "_blanks.bak")) {
      for (const std::string& row : Records(files.at(db + "_blanks.bak"))) {
        others.allIds.insert(row.substr(1, 36));
      }
    }
    std::set<std::string> ids;
    for (std::string row : Records(files.at(db + "_blanks.dbf"))) {
      const std::string id = row.substr(1, 36);
      others.allIds.insert(id);
      if (!crcs.contains(row.substr(47, 8))) continue;
      ids.insert(id);
      row.replace(kRecNoAt, 10, 10, ' ');
      others.blankRows[db].push_back(row);
    }
    for (const std::string& row : Records(files.at(db + "_items.dbf"))) {
      if (ids.contains(row.substr(1, 36))) others.itemRows[db].push_back(row);
    }
    others.theirIds.insert(ids.begin(), ids.end());
  }
  return others;
}

std::string Trace(const std::string& path, const std::string& what) {
  std::string trace = path;
  trace += ": ";
  trace += what;
  return trace;
}

// The person's traces in the folder: her name and surname in both encodings, her blanks'
// identities.
std::set<std::string> Traces(const Folder& files, const std::set<std::string>& ids) {
  std::set<std::string> found;
  for (const std::string& text :
       {std::string(kName), std::string(kSurname), pc::ToCp866(kName), pc::ToCp866(kSurname)}) {
    for (const std::string& path : Holding(files, text)) found.insert(Trace(path, text));
  }
  for (const std::string& id : ids) {
    for (const std::string& path : Holding(files, id)) found.insert(Trace(path, id));
  }
  return found;
}

std::set<std::string> HerIds(const Others& before) {
  std::set<std::string> ids;
  for (const std::string& id : before.allIds) {
    if (!before.theirIds.contains(id)) ids.insert(id);
  }
  return ids;
}

std::set<std::string> Names(const Folder& files) {
  std::set<std::string> names;
  for (const auto& [path, bytes] : files) names.insert(path);
  return names;
}

struct ErasureTest : testing::Test {
  testsupport::WorkInTempFolder work{"erase-"};
  void SetUp() override {
    headless::Install(headless::Script());
    erase_folder::Write();
  }
};

TEST_F(ErasureTest, NothingOfHerStaysAndTheOthersKeepTheirBlanks) {
  const Folder before = erase_folder::Files(".");
  const Others others = OthersOf(before, true);
  const std::set<std::string> ids = HerIds(others);
  // Her blanks of every test, and the deleted one the backups keep.
  ASSERT_EQ(ids.size(), 6U);
  const std::set<std::string> traces = Traces(before, ids);
  for (const char* file :
       {"tyatest.dbf", "tyatest.bak", "tyatest_items.bak", "lyrtest.dbf", "lustest.dbf",
        "kmttest.dbf", "kmttest_items.dbf", "Vt3.dbf", "respondents.dbf", "zor.jnl", "vt3.jnl",
        "tyaprn.txt", "vt3.dat", "Отчёт Ёжиковой.txt", "yampolsky.csv", "vt3.sav"}) {
    EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [&](const std::string& t) {
      return t.starts_with(file + std::string(":"));
    })) << file;
  }
  EXPECT_FALSE(Holding(before, "zor-aside-").empty());
  EXPECT_FALSE(Holding(before, "pdf/Ёжикова_А_С-").empty());

  std::string told;
  ASSERT_EQ(Erase(ByName("."), &told), 0);
  EXPECT_NE(told.find("удалено из ./tyatest.dbf: бланков 1, с копией .bak"), std::string::npos)
      << told;
  EXPECT_NE(told.find("отложенный журнал ./zor-aside-"), std::string::npos) << told;

  const Folder after = erase_folder::Files(".");
  EXPECT_EQ(Traces(after, ids), std::set<std::string>());
  const Others kept = OthersOf(after, false);
  EXPECT_EQ(kept.records, others.records);
  EXPECT_EQ(kept.blankRows, others.blankRows);
  EXPECT_EQ(kept.itemRows, others.itemRows);
  // The other respondent's journal, vt3's archive with the other report, the other PDFs.
  const std::set<std::string> other = Holding(before, pc::ToCp866("Сидоров П. П."));
  const auto journal = std::find_if(other.begin(), other.end(),
                                    [](const std::string& path) { return path.ends_with(".jnl"); });
  ASSERT_NE(journal, other.end());
  EXPECT_EQ(after.at(*journal), before.at(*journal));
  EXPECT_NE(after.at("vt3.dat").find(pc::ToCp866("Петрова")), std::string::npos);
  EXPECT_TRUE(after.contains("pdf/Ким_О-luscher-2026-12-13.pdf"));
  EXPECT_FALSE(after.contains("psyexport-erase.jnl"));
  // The class summaries, compressed where no byte search finds her, are gone to be made anew.
  EXPECT_TRUE(std::any_of(before.begin(), before.end(),
                          [](const auto& file) { return file.first.starts_with("summary/"); }));
  EXPECT_FALSE(std::any_of(after.begin(), after.end(),
                           [](const auto& file) { return file.first.starts_with("summary/"); }));

  const std::string log = after.at(core::kAuditLogName);
  EXPECT_NE(log.find("\tpsyexport\tperson-erased\ttyatest.dbf\t*\t"), std::string::npos) << log;
  EXPECT_NE(log.find("\tperson-erased\trespondents.dbf\t"), std::string::npos) << log;
  EXPECT_TRUE(core::CheckAudit(".").breaks.empty());
}

TEST_F(ErasureTest, TheRegisterEntryErasesTheSameAsTheName) {
  std::string id;
  for (const std::string& record : Records(testsupport::ReadFile("respondents.dbf"))) {
    if (record.find(pc::ToCp866(kSurname)) != std::string::npos) id = record.substr(1, 36);
  }
  ASSERT_EQ(id.size(), 36U);
  testsupport::TempFolder byName;
  CopyFolder(".", byName.path);
  ASSERT_EQ(Erase(ByName(byName.path)), 0);
  ASSERT_EQ(Erase({"--erase", "--respondent", id, "--yes", "."}), 0);
  Folder expected = erase_folder::Files(byName.path);
  Folder got = erase_folder::Files(".");
  expected.erase(core::kAuditLogName);
  got.erase(core::kAuditLogName);
  EXPECT_EQ(Names(got), Names(expected));
  EXPECT_TRUE(got == expected);
}

TEST_F(ErasureTest, ANamesakeOrARefusalLeavesEveryByte) {
  const Folder before = erase_folder::Files(".");
  // Born a year later: somebody else.
  std::string namesake;
  EXPECT_EQ(Erase(ByName(".", "2011-04-15"), &namesake), 0);
  EXPECT_NE(namesake.find("не найдено"), std::string::npos) << namesake;
  std::istringstream no("-\n");
  std::streambuf* input = std::cin.rdbuf(no.rdbuf());
  std::vector<std::string> asked = ByName(".");
  asked.erase(asked.begin() + 5);  // without --yes
  std::string told;
  EXPECT_EQ(Erase(asked, &told), 1);
  std::cin.rdbuf(input);
  EXPECT_NE(told.find("(+/-)"), std::string::npos) << told;
  EXPECT_NE(told.find("ничего не удалено"), std::string::npos) << told;
  EXPECT_TRUE(erase_folder::Files(".") == before);
}

TEST_F(ErasureTest, AWrongCommandLineIsRefused) {
  testing::internal::CaptureStderr();
  const std::vector<std::vector<std::string>> wrong = {
      {"--erase", "--name", kName, "."},                                     // no birth date
      {"--erase", "--name", kName, "--birth", "2010-02-30", "."},            // no such day
      {"--erase", "--name", "  ", "--birth", kBirth, "."},                   // no name
      {"--erase", "--name", kName, "--birth", kBirth, "--respondent", "x"},  // both
      {"--erase", "--name", "a\nb", "--birth", kBirth, "."},                 // a line break
  };
  for (const std::vector<std::string>& args : wrong) {
    EXPECT_EQ(Erase(args), 2) << args[2];
  }
  testing::internal::GetCapturedStderr();
}

// What the erasure must not remove is left, told, and the status says that something stays: a
// journal of a run going on, another's blank that names her as the one rated, a PDF folder
// that is a link out of the working folder.
TEST_F(ErasureTest, WhatItMayNotRemoveStaysAndIsTold) {
  zor::Journal running;
  ASSERT_TRUE(
      zor::BeginJournal({zor::TestKind::kLuscher, zor::RunKind::kDatabaseAdd, 0, {}}, running));
  zor::LuscherBlank blank = export_fixture::Luscher(kName, 'w', "01234567");
  std::strcpy(blank.birthDate, "15.04.10");
  zor::RecordPersonal(&running, zor::JournalFields(blank));
  const std::string heldName = running.log.path;
  const std::string rated = export_fixture::Record<zor::LearyBlank, export_fixture::kLyr>(
      export_fixture::Leary('1', "Ёжиков С. П.", kName, 'm', 4));
  erase_folder::Store("lyrtest.dbf", zor::BlankDatabaseOf(zor::TestKind::kLeary).layout, rated,
                      zor::kLearyStatements);
  testsupport::TempFolder outside;
  const fs::path pdf = outside.path / "Ёжикова_А_С-leary-2026-12-13.pdf";
  fs::copy_file("pdf/Ёжикова_А_С-leary-2026-12-13.pdf", pdf);
  fs::remove_all("pdf");
  fs::create_directory_symlink(outside.path, "pdf");

  testing::internal::CaptureStderr();
  EXPECT_EQ(Erase(ByName(".")), 1);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find(heldName), std::string::npos) << told;
  EXPECT_NE(told.find("оцениваемого"), std::string::npos) << told;
  EXPECT_TRUE(fs::exists(heldName));
  EXPECT_TRUE(fs::exists(pdf));
  const std::vector<std::string> leary = Records(testsupport::ReadFile("lyrtest.dbf"));
  EXPECT_EQ(std::count(leary.begin(), leary.end(), rated), 1);
  // Her own blanks are gone all the same.
  const Folder after = erase_folder::Files(".");
  std::set<std::string> holding = Holding(after, pc::ToCp866(kName));
  holding.merge(Holding(after, kName));
  EXPECT_EQ(holding, (std::set<std::string>{"lyrtest.dbf", heldName}));
  core::CloseJournal(running);
}

// The program stops dead at step N of the erasure: a step of its own, or a write, sync,
// rename, link or removal of a database's pack.
// Only the steps from stage g_from on are counted, every step when there is none.
int g_stopAt = 0;
int g_step = 0;
std::optional<core::ErasureStage> g_from;
bool g_counting = true;
struct Stop {};
void Count() {
  if (g_counting && ++g_step == g_stopAt) throw Stop{};
}
const zor::DbfFileOps kCountingOps = {
    zor::RealDbfFileOps().open,
    [](int fd, const void* data, std::size_t size, off_t offset) {
      Count();
      return zor::RealDbfFileOps().write(fd, data, size, offset);
    },
    [](int fd) {
      Count();
      return zor::RealDbfFileOps().sync(fd);
    },
    zor::RealDbfFileOps().truncate,
    zor::RealDbfFileOps().close,
    [](const char* path) {
      Count();
      return zor::RealDbfFileOps().remove(path);
    },
    [](const char* from, const char* to) {
      Count();
      return zor::RealDbfFileOps().link(from, to);
    },
    [](const char* from, const char* to) {
      Count();
      return zor::RealDbfFileOps().rename(from, to);
    },
    zor::RealDbfFileOps().lock,
    zor::RealDbfFileOps().unlock,
};

constexpr int kStopped = 9;

// The command line of an erasure of the folder.
using Command = std::function<std::vector<std::string>(const fs::path& folder)>;

// The erasure in a child process stopped at step `stopAt` from stage `from` on: whether it
// stopped there.
bool StoppedAt(int stopAt, const fs::path& folder, const Command& command,
               std::optional<core::ErasureStage> from) {
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    g_stopAt = stopAt;
    g_from = from;
    g_counting = !from;
    core::SetEraseStepHook([](core::EraseStep) { Count(); });
    psyexport::SetErasureStageHook([](psyexport::ErasureStage stage) {
      g_counting = g_counting || stage == g_from;
      Count();
    });
    zor::SetDbfFileOps(&kCountingOps);
    try {
      ::_exit(Erase(command(folder)) == 0 ? 0 : 1);
    } catch (const Stop&) {
      ::_exit(kStopped);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << stopAt;
  EXPECT_NE(WEXITSTATUS(status), 1) << stopAt;
  return WEXITSTATUS(status) == kStopped;
}

// Stops the erasure of the current folder at each step from stage `from` on, runs it again,
// and compares the folder with one erased without a stop; the number of steps stopped at.
// `again` is the status of the command run after an erasure it finished.
int StopsEndingTheSame(const Command& command, std::optional<core::ErasureStage> from, int again) {
  const std::set<std::string> ids = HerIds(OthersOf(erase_folder::Files("."), true));
  testsupport::TempFolder whole;
  CopyFolder(".", whole.path);
  EXPECT_EQ(Erase(command(whole.path)), 0);
  Folder expected = erase_folder::Files(whole.path);
  expected.erase(core::kAuditLogName);
  int stops = 0;
  for (int stopAt = 1; stopAt < 1000; ++stopAt) {
    testsupport::TempFolder run;
    CopyFolder(".", run.path);
    const bool stopped = StoppedAt(stopAt, run.path, command, from);
    EXPECT_EQ(Erase(command(run.path)), stopped ? 0 : again) << stopAt;
    Folder got = erase_folder::Files(run.path);
    const std::string log = got[core::kAuditLogName];
    EXPECT_NE(log.find("\tperson-erased\t"), std::string::npos) << stopAt;
    EXPECT_TRUE(core::CheckAudit(run.path.string()).breaks.empty()) << stopAt;
    got.erase(core::kAuditLogName);
    EXPECT_EQ(Names(got), Names(expected)) << stopAt;
    EXPECT_TRUE(got == expected) << stopAt;
    EXPECT_EQ(Traces(got, ids), std::set<std::string>()) << stopAt;
    if (!stopped) break;
    ++stops;
  }
  return stops;
}

TEST_F(ErasureTest, KilledAtEveryStepTheNextRunEndsTheSame) {
  // Every table's pack, its backups and every file: a good many places to stop.
  EXPECT_GT(StopsEndingTheSame([](const fs::path& folder) { return ByName(folder); }, {}, 0), 40);
}

std::vector<std::string> ByEntry(const std::string& id, const fs::path& folder) {
  return {"--erase", "--respondent", id, "--yes", folder.string()};
}

// Her blanks stored in her sittings under another birth date or a shorter name, her rows of
// the sittings table and her sitting's lock go with her, erased by the entry or by the name;
// Orlova keeps her row byte for byte, and her lock.
TEST_F(ErasureTest, HerSittingsTakeTheirBlanksWhateverTheirRecordsSay) {
  erase_folder::SittingPeople people;
  erase_folder::Sittings(".", people);
  const Folder before = erase_folder::Files(".");
  const Others others = OthersOf(before, true);
  std::set<std::string> ids = HerIds(others);
  ids.insert(people.her);
  // Her blanks of every test, the deleted one, and the three of her sittings.
  ASSERT_EQ(ids.size(), 10U);
  std::vector<std::string> orlova;
  for (const std::string& row : Records(before.at(core::kSittingsFileName))) {
    if (row.find(people.other) != std::string::npos) orlova.push_back(row);
  }
  ASSERT_EQ(orlova.size(), 1U);
  const std::string herLock = erase_folder::LockName(people.her);
  const std::string otherLock = erase_folder::LockName(people.other);
  struct Way {
    const char* name;
    std::vector<std::string> (*command)(const fs::path& folder, const std::string& id);
  };
  const Way ways[] = {
      {"by the entry", [](const fs::path& f, const std::string& id) { return ByEntry(id, f); }},
      {"by the name", [](const fs::path& f, const std::string&) { return ByName(f); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    testsupport::TempFolder run;
    CopyFolder(".", run.path);
    std::string told;
    ASSERT_EQ(Erase(way.command(run.path, people.her), &told), 0) << told;
    const std::string at = run.path.string() + "/";
    EXPECT_NE(told.find(at + "sittings.dbf: строк сеансов 3"), std::string::npos) << told;
    EXPECT_NE(told.find("блокировка тестирования " + (at + herLock)), std::string::npos) << told;
    EXPECT_NE(told.find(at + "lustest.dbf: бланков 2"), std::string::npos) << told;
    const Folder after = erase_folder::Files(run.path);
    EXPECT_EQ(Traces(after, ids), std::set<std::string>());
    EXPECT_EQ(Records(after.at(core::kSittingsFileName)), orlova);
    EXPECT_FALSE(after.contains("sittings.bak"));
    EXPECT_EQ(after.at(otherLock), before.at(otherLock));
    const Others kept = OthersOf(after, false);
    EXPECT_EQ(kept.records, others.records);
    EXPECT_EQ(kept.blankRows, others.blankRows);
    EXPECT_EQ(kept.itemRows, others.itemRows);
  }
}

// Stopped at the sittings table or at any step after it, the next run finishes the erasure
// from the links the journal keeps, the register entry that named them gone or not; once it
// is done, the entry is no more to be found.
TEST_F(ErasureTest, KilledAtHerSittingsTheNextRunEndsTheSame) {
  erase_folder::SittingPeople people;
  erase_folder::Sittings(".", people);
  const std::string her = people.her;
  const int stops =
      StopsEndingTheSame([&her](const fs::path& folder) { return ByEntry(her, folder); },
                         core::ErasureStage::kSittings, 1);
  // The stage, the flags, the pack and its backups, the register's after it and every file.
  EXPECT_GT(stops, 10);
}

}  // namespace

namespace {

// The PDFs known by their names: a dated one with or without the number of a second, and an
// undated one (vt3's, a sitting's) with any day between, never another person's or a name
// that only begins as hers.
TEST(ErasurePdfs, KnownByTheirNames) {
  testsupport::TempFolder folder("erase-pdfs-");
  std::filesystem::create_directories(folder.Prefix() + "pdf");
  struct Case {
    const char* file;
    bool hers;
  };
  constexpr Case kCases[] = {
      {"Ёжикова_А_С-yampolsky-2025-12-29.pdf", true},
      {"Ёжикова_А_С-yampolsky-2025-12-29-2.pdf", true},
      {"Ёжикова_А_С-yampolsky-2025-12-30.pdf", false},
      {"Ёжикова_А_С-сеанс-2026-03-04.pdf", true},
      {"Ёжикова_А_С-сеанс-2026-03-04-3.pdf", true},
      {"Ёжикова_А_С-сеанс.pdf", true},
      {"Ёжикова_А_С-сеанс-2026-03.pdf", false},
      {"Ёжикова_А_С-сеанс-2026-03-04-x.pdf", false},
      {"Ёжикова_А_Св-сеанс-2026-03-04.pdf", false},
      {"Ежов_А_С-сеанс-2026-03-04.pdf", false},
  };
  for (const Case& c : kCases) std::ofstream(folder.Prefix() + "pdf/" + c.file) << "%PDF";
  std::string error;
  const std::optional<core::ErasedPerson> person =
      core::PersonOf("Ёжикова Алёна Сергеевна", "1990-01-01", error);
  ASSERT_TRUE(person) << error;
  const core::FileClues clues{{"Ёжикова_А_С-yampolsky-2025-12-29"}, {"Ёжикова_А_С-сеанс"}, {}};
  std::set<std::string> found;
  for (const core::FoundFile& file :
       core::FindPersonFiles(folder.path.string(), folder.path.string(), *person, clues)) {
    if (file.kind == core::FoundKind::kPdf) {
      found.insert(std::filesystem::path(file.path).filename().string());
    }
  }
  for (const Case& c : kCases) EXPECT_EQ(found.count(c.file), c.hers ? 1U : 0U) << c.file;
}

}  // namespace
