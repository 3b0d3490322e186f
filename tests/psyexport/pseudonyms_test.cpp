// The pseudonymised export: its tables joined across exports by the same key and not by
// another, no name or birth day left in any file, the key files refused and the options that
// cannot go with it.
#include "psyexport/pseudonyms.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "export_fixture.h"
#include "platform/headless/headless.h"
#include "psyexport/command_line.h"
#include "psyexport/export_run.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using Rows = std::vector<std::map<std::string, std::string>>;

// Names of the main tables' files; each has a second file of the same name with "_items" added.
constexpr const char* kTables[] = {"yampolsky", "leary", "luscher", "vt3"};
// Handed to the export directly, without a key file. The two keys have the same length, so only
// their bytes can make the pseudonyms differ.
const std::string kKey(40, 'k');
const std::string kOtherKey(40, 'o');

// The fields of a CSV line, quotes taken off.
std::vector<std::string> Fields(const std::string& line) {
  // Starts with one empty field, so an empty line still gives one, and each comma outside quotes
  // opens the next.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes a doubled quote stands for one, and the second is skipped; a quote on its own
    // opens or closes the quoted part. So "a""b",c gives a"b and c. This test must come before the
    // next branch, which would take the pair for a close and an open.
    if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Gives each row as a map from column name to field, the first line being the header. Lines are
// cut at \r\n before the quotes are looked at, so the tables read here must have no line end
// inside a field and one after the last row.
Rows ReadCsv(const std::string& path) {
  const std::string text = ReadFile(path);
  std::vector<std::string> header;
  Rows rows;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    const std::vector<std::string> fields = Fields(text.substr(at, end - at));
    at = end + 2;
    if (header.empty()) {
      header = fields;
      continue;
    }
    auto& row = rows.emplace_back();
    // A row shorter than the header leaves its last columns out of the map, and at() in the tests
    // then throws instead of giving an empty text.
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
  }
  return rows;
}

// Each test gets its own folder: gtest constructs the fixture, folder_ included, before it calls
// SetUp, which fills the current folder. The exports and the files read back are all given by
// relative paths.
class PseudonymsTest : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_{"psyexport-pseudonyms-"};

  void SetUp() override {
    headless::Install(headless::Script());
    zor::SetDefaultSettings();
    export_fixture::WriteWorkingFolder(".");
  }

  // Exports into the folder out; an empty key asks for the plain export. Standard error is held
  // back and shown only when the status is not 0. The capture is ended before the check, so that
  // the failure message itself is not swallowed.
  static void Export(const std::string& out, const std::string& key) {
    psyexport::ExportOptions options;
    options.out = out;
    options.key = key;
    testing::internal::CaptureStderr();
    const int status = psyexport::RunExport(options);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << told;
  }
};

// Each pseudonym is the keyed hash of the blank's identifier: the same in two exports with the
// key, in the items tables as in the main ones, none of them in an export with another key.
TEST_F(PseudonymsTest, SameKeyJoinsOtherKeyDoesNot) {
  Export("plain", "");
  Export("a", kKey);
  Export("b", kKey);
  Export("c", kOtherKey);
  std::size_t hashed = 0;
  for (const char* table : kTables) {
    const Rows plain = ReadCsv(std::string("plain/") + table + ".csv");
    const Rows a = ReadCsv(std::string("a/") + table + ".csv");
    const Rows c = ReadCsv(std::string("c/") + table + ".csv");
    // The rows are compared by their index below, so the counts must agree before any is read.
    ASSERT_EQ(a.size(), plain.size()) << table;
    EXPECT_EQ(ReadFile(std::string("a/") + table + ".csv"),
              ReadFile(std::string("b/") + table + ".csv"))
        << table;
    std::set<std::string> ids;
    std::set<std::string> others;
    for (std::size_t r = 0; r < a.size(); ++r) {
      // The expected pseudonym is worked out anew from the plain export's identifier. An empty
      // identifier must stay empty; otherwise the pseudonym has 36 characters, as many as the
      // identifier.
      std::string want;
      psyexport::PutPseudonym(want, kKey, plain[r].at("blank_id"));
      EXPECT_EQ(a[r].at("blank_id"), want) << table << " row " << r;
      EXPECT_EQ(a[r].at("blank_id").size(), plain[r].at("blank_id").empty() ? 0U : 36U);
      EXPECT_EQ(a[r].at("age"), plain[r].at("age")) << table << " row " << r;
      if (!want.empty()) ids.insert(want);
      if (!c[r].at("blank_id").empty()) others.insert(c[r].at("blank_id"));
    }
    hashed += ids.size();
    // As many different pseudonyms under the other key as under the first, so no two blanks fall
    // together, and none shared between the two.
    EXPECT_EQ(others.size(), ids.size()) << table;
    for (const std::string& id : others) EXPECT_EQ(ids.count(id), 0U) << table << " " << id;
    const Rows plainItems = ReadCsv(std::string("plain/") + table + "_items.csv");
    const Rows items = ReadCsv(std::string("a/") + table + "_items.csv");
    ASSERT_EQ(items.size(), plainItems.size()) << table;
    for (std::size_t r = 0; r < items.size(); ++r) {
      std::string want;
      psyexport::PutPseudonym(want, kKey, plainItems[r].at("blank_id"));
      EXPECT_EQ(items[r].at("blank_id"), want) << table << "_items row " << r;
      // The main table's empty pseudonyms were not put into ids, so an items row without one fails
      // here as well.
      EXPECT_EQ(ids.count(want), 1U) << table << "_items row " << r << " joins no blank";
      EXPECT_EQ(items[r].at("ms"), plainItems[r].at("ms"));
    }
  }
  EXPECT_EQ(hashed, 8U);  // the fixture's blanks with an identity
}

// No byte of a name, an identifier or a day of birth in any file written; the year of birth
// and the ages stay.
TEST_F(PseudonymsTest, NoNameOrBirthDayInAnyFile) {
  Export("plain", "");
  Export("a", kKey);
  // The texts are spelt as the plain CSV has them: names in UTF-8, dates with hyphens.
  const char* const kSecrets[] = {"Петрова",
                                  "Ёлкин",
                                  "Юра",
                                  "Ким",
                                  "Зуев",
                                  "Орлов",
                                  "Орлова",
                                  "Сидоров",
                                  "Иванов",
                                  "Смирнова",
                                  "Петрович",
                                  "Завод",
                                  "1991-03-05",
                                  "1964-07-12",
                                  "1996-02-29",
                                  "1988-04-01",
                                  "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13",
                                  "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1"};
  std::size_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("a")) {
    const std::string bytes = ReadFile(entry.path());
    ++files;
    for (const char* secret : kSecrets) {
      EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path() << " holds " << secret;
    }
  }
  // Guards the loop above against an export that writes too little. A change in what the export
  // writes changes this number.
  EXPECT_EQ(files, 39U);  // export.json among them
  // The secrets are those of the plain export: the test would catch them.
  const std::string plain = ReadFile("plain/yampolsky.csv") + ReadFile("plain/vt3.csv");
  for (const char* secret : {"Петрова", "1991-03-05", "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13"}) {
    EXPECT_NE(plain.find(secret), std::string::npos) << secret;
  }
  const Rows yampolsky = ReadCsv("a/yampolsky.csv");
  // The year and the age stay when the day is dropped, so the age has to be worked out from the
  // full date first. The name and rec columns are still there, only empty: at() would throw if
  // they were gone.
  EXPECT_EQ(yampolsky[0].at("birth_year"), "1991");
  EXPECT_EQ(yampolsky[0].at("age"), "34");
  EXPECT_EQ(yampolsky[0].at("name"), "");
  EXPECT_EQ(yampolsky[0].at("rec"), "");
  EXPECT_EQ(yampolsky[1].at("birth_year"), "");  // no birth date given
  EXPECT_EQ(ReadCsv("a/vt3.csv")[0].at("born"), "1985");
  const std::string codebook = ReadFile("a/yampolsky.codebook.csv");
  EXPECT_NE(codebook.find("birth_year"), std::string::npos);
  EXPECT_NE(codebook.find("HMAC-SHA-256"), std::string::npos);
}

TEST_F(PseudonymsTest, KeyFiles) {
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a reader
  // that did so would hang the test instead of failing it.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  fs::create_directory("dir");
  // Rights for the owner alone, so that the folder is refused for what it is and not for its
  // rights.
  fs::permissions("dir", fs::perms::owner_all);
  struct Case {
    const char* path;
    std::string bytes;  // written when the path is a file of the case
    mode_t mode;
    const char* told;  // a part of why it is refused; nullptr for a key taken
  };
  // 31 bytes are too few. A read right for the group or a write right for others is enough to
  // refuse a file of 32. The good key holds zero bytes and ends in FF, so it must be taken as
  // bytes, neither cut at a zero nor read as text.
  const Case cases[] = {
      {"short", std::string(31, 'x'), 0600, "31 байт"},
      {"group", std::string(32, 'x'), 0640, "права 0640"},
      {"others", std::string(32, 'x'), 0602, "права 0602"},
      {"dir", "", 0, "не обычный файл"},
      {"pipe", "", 0, "не обычный файл"},
      {"missing", "", 0, "не открыть"},
      {"good", std::string(32, '\0') + "\xff", 0600, nullptr},
  };
  for (const Case& c : cases) {
    // Mode 0 marks the paths made above and the one that must not exist. The mode is set after
    // writing because a new file's rights depend on the umask.
    if (c.mode != 0) {
      testsupport::WriteFile(c.path, c.bytes);
      ASSERT_EQ(chmod(c.path, c.mode), 0);
    }
    // Filled beforehand to show that a refusal empties the key and does not leave the old one in
    // place.
    std::string key = "left";
    std::string why;
    const bool taken = psyexport::ReadKeyFile(c.path, key, why);
    EXPECT_EQ(taken, c.told == nullptr) << c.path << ": " << why;
    EXPECT_EQ(key, taken ? c.bytes : "") << c.path;
    if (c.told != nullptr) {
      EXPECT_NE(why.find(c.told), std::string::npos) << c.path << ": " << why;
    }
  }
}

TEST(PseudonymsCommandLine, RefusesWhatNamesThePeople) {
  struct Case {
    std::vector<const char*> args;
    bool refused;
  };
  // The reports, the PDF, the summary and the load into a server are refused together with a key,
  // in either order; choosing a format or leaving out the items is not.
  const Case cases[] = {
      {{"--pseudonymise", "k"}, false},
      {{"--pseudonymise=k", "--format", "sav", "--no-items"}, false},
      {{"--pseudonymise", "k", "--reports"}, true},
      {{"--pdf", "--pseudonymise", "k"}, true},
      {{"--pseudonymise", "k", "--summary"}, true},
      {{"--pseudonymise", "k", "--to", "dbname=x"}, true},
      {{"--pseudonymise"}, true},
      {{"--pseudonymise="}, true},
  };
  for (const Case& c : cases) {
    // The casts only satisfy the type of argv: these are string literals, so the parser must not
    // write into them.
    std::vector<char*> argv = {const_cast<char*>("psyexport")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    const auto parsed = psyexport::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    const std::string line = c.args[0];
    EXPECT_EQ(std::holds_alternative<psyexport::UsageError>(parsed), c.refused) << line;
    // No file "k" is made for this test: parsing keeps the path as it was given.
    if (const auto* options = std::get_if<psyexport::ExportOptions>(&parsed)) {
      EXPECT_EQ(options->keyFile, "k") << line;
    }
  }
}

}  // namespace
