// The export of a working folder: its numbers against the results windows and the reports of
// the same blanks, its reports against what printing to a file gives, and damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "banked_folder.h"
#include "core/records/companions.h"
#include "core/scoring/leary_scoring.h"
#include "core/scoring/leary_tables.h"
#include "core/scoring/vt3_scoring.h"
#include "core/scoring/yampolsky_tables.h"
#include "csv_rows.h"
#include "export_fixture.h"
#include "leary_fixture.h"
#include "luscher_fixture.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "psyexport/export_run.h"
#include "psyexport/text_fields.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "vt3/flow/results_map.h"
#include "vt3/windows/text_output.h"
#include "yampolsky_fixture.h"
#include "zor/results/leary_report.h"
#include "zor/results/leary_results.h"
#include "zor/results/luscher_results.h"
#include "zor/results/yampolsky_report.h"
#include "zor/results/yampolsky_results.h"
#include "zor/settings/settings.h"

namespace {

namespace fs = std::filesystem;
namespace key = pc::key;
using csv_rows::ReadCsv;
using csv_rows::Table;

using testsupport::ReadFile;

// Strips spaces only, so tabs, line ends and control bytes stay. Text that is empty or all spaces
// gives an empty string, which is how a blank screen cell or table field comes to equal an empty
// CSV value. For "  ab " the first kept index is 2 and the last 3, so 2 characters are copied.
std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The working folder in the scratch folder, with comment banks whose texts say what they are
// (the Leary one in texts/, named by zor.ini), exported with the reports.
class ExportTest : public ::testing::Test {
 protected:
  // Being a member, it is constructed before SetUp writes the fixture and destroyed after the test
  // body ends. The tests name their files by relative paths such as out/leary.csv, so they depend
  // on the current folder staying the same in between.
  testsupport::WorkInTempFolder folder_{"psyexport-test-"};

  void SetUp() override { export_fixture::WriteFolderWithBanks(); }

  // Returns the status of the run: 0 when nothing had to be left out, 1 when a record or a table
  // was. The input folder keeps its default, the current one. Tests that look only at the tables
  // pass false and get no reports.
  static int Export(bool reports = true) {
    psyexport::ExportOptions options;
    options.out = "out";
    options.reports = reports;
    // Has to be the same level as userLevel 1 in Printed, since the tests compare the exported and
    // the printed report as whole strings.
    options.level = psyexport::ReportLevel::kExpert;
    return psyexport::RunExport(options);
  }

  // What printing the report of a stored blank to a file gives, at the expert level, in UTF-8.
  static std::string Printed(const std::function<void()>& print, const char* file) {
    // Each call installs a new backend with its own one-key script, so nothing is carried over
    // from an earlier report or window.
    headless::Install(headless::Script().Key(key::Ascii('+')));
    zor::ReadSettingsFile("zor.ini");
    // Set after the settings file is read, so that a level from zor.ini cannot replace the one the
    // comparison needs.
    zor::settings.userLevel = 1;
    zor::ApplyColourScheme('c');
    print();
    // The printed file is in code page 866 while the exported report is compared as UTF-8, so the
    // printed one is converted before it is returned.
    return pc::ToUtf8(ReadFile(file));
  }

  // The results window of the blank at the expert level, at its numbers screen (key F3).
  static void ShowNumbers(const std::function<void()>& show) {
    // The glimpse is armed for 150 and the key after F3 waits for 200, so the picture is taken
    // while the numbers screen is up and before '0' is given. If either number changes, the first
    // must stay below the second.
    zortest::StartScreen(headless::Script().Key(key::F(3)).After(200).Key(key::Ascii('0')));
    zor::ReadSettingsFile("zor.ini");
    zor::settings.userLevel = 1;
    zortest::ArmGlimpse(150);
    show();
  }

  // Reads the glimpse of the latest ShowNumbers call, not a live screen, so the window of the
  // blank in question has to be shown first in each round of a loop.
  static std::string Seen(int row, int col, int count) {
    return zortest::GlimpseSpan(row, col, count);
  }
};

TEST_F(ExportTest, YampolskyScoresAreThoseOfTheWindowAndTheReport) {
  ASSERT_EQ(Export(), 0);
  const Table rows = ReadCsv("out/yampolsky.csv");
  const std::vector<std::string> records = export_fixture::YampolskyRecords();
  ASSERT_EQ(rows.size(), 4U);  // the third blank is flagged for deletion
  for (const auto& row : rows) {
    // The column rec is the record's number in the database, counted from 1 with deleted records
    // included. The four rows carry 1, 2, 4 and 5, so the index must come from rec and not from
    // the row's position.
    const std::string& record = records[std::stoul(row.at("rec")) - 1];
    zor::YampolskyBlank blank;
    zor::RecordToBlank(record.data(), blank);
    // One result feeds both the window and the printed report, while the export worked its own out
    // from the database; agreement therefore checks the exporter's path from record to numbers.
    const zor::YampolskyResult result = zor::ComputeYampolskyResult(blank);
    ShowNumbers([&] { zor::RunYampolskyResultsWindow(blank, result); });
    for (int s = 0; s < 25; ++s) {
      // The overview: scales 0-10 left, 11-20 right, 21-24 below.
      int r = s <= 10 ? 6 + s : s <= 20 ? s - 5 : s - 3;
      // The column of the cell's left border. The raw score takes the three places from c + 1, the
      // percentage three from c + 5 and Z four from c + 9, with a border between each two. Scale
      // 12, for example, has its border at row 7, column 61.
      int c = s <= 10 ? 24 : s <= 20 ? 61 : 49;
      // Builds the column prefix from group and place within the group, both from 1: scale 0 is
      // s1_1, 10 is s1_11, 11 is s2_1, 20 is s2_10 and 24 is s3_4.
      std::string name = "s" +
                         std::to_string(s <= 10   ? 1
                                        : s <= 20 ? 2
                                                  : 3) +
                         "_" +
                         std::to_string(s <= 10   ? s + 1
                                        : s <= 20 ? s - 10
                                                  : s - 20);
      // Scales 11 to 13 and 21 to 24 must have an empty raw column in the table, whatever the
      // window shows in that place; their percentage and Z are compared like the others.
      bool composite = (s >= 11 && s <= 13) || s >= 21;
      // The cell "│raw│pct│ z.z║".
      EXPECT_EQ(row.at(name + "_raw"), composite ? "" : Trim(Seen(r, c + 1, 3))) << name;
      EXPECT_EQ(row.at(name + "_pct"), Trim(Seen(r, c + 5, 3))) << name;
      EXPECT_EQ(row.at(name + "_z"), Trim(Seen(r, c + 9, 4))) << name;
    }
    // The file name is made from the name as the table holds it, passed through SafeFileName, so a
    // mismatch in either the name or the cleaning shows up as a report that does not match.
    std::string report = ReadFile("out/reports/yampolsky-" + row.at("rec") + "-" +
                                  psyexport::SafeFileName(row.at("name")) + ".txt");
    // Compares the whole text, so a difference in a line end, a page break or the encoding fails
    // as well as one in a number.
    EXPECT_EQ(report, Printed([&] { zor::PrintYampolskyReport(blank, result); }, "tyaprn.txt"));
    // The name as the report prints it.
    const std::string nameLabel = "Фамилия Имя Отчество :";
    const std::size_t name = report.find(nameLabel) + nameLabel.size();
    // A label that was not found gives npos, and adding the label's length wraps round to a small
    // number. The check compares with that same wrapped value, and stops the test before the
    // substr below would read from a wrong place.
    ASSERT_NE(name, std::string::npos + nameLabel.size());
    EXPECT_EQ(Trim(report.substr(name, report.find("\r\n", name) - name)), row.at("name"));
    // The statistics page prints every percentage and Z once per chart.
    EXPECT_NE(report.find(pc::GlyphsToUtf8(zor::kYampolskyScaleTable[0].label) + "│" +
                          std::string(3 - row.at("s1_1_pct").size(), ' ') + row.at("s1_1_pct")),
              std::string::npos);
  }
  // From here rows are taken by position: record 3 has no row, so rows[2] is record 4 and rows[3]
  // is record 5.
  EXPECT_EQ(rows[1].at("name"), "Ёлкин Ю., \"Юра\"");
  EXPECT_EQ(rows[1].at("birth"), "");
  // The fixture's date is 01.01.00: the two-digit year 00 is read as 2000, while the 64 in the
  // birth date of the last row is read as 1964.
  EXPECT_EQ(rows[1].at("filled"), "2000-01-01");
  EXPECT_EQ(rows[2].at("name"), "Ким  Олег");  // the control byte a blank, as in the report
  EXPECT_EQ(rows[3].at("sex"), "Ж");
  EXPECT_EQ(rows[3].at("birth"), "1964-07-12");
  // The seed 5 is the one the fixture gives the fifth record, so this yields the same answers
  // again without reading the database.
  const std::string answers = export_fixture::Answers(257, 5);
  for (int q = 1; q <= 257; ++q) {
    char name[8];
    std::snprintf(name, sizeof name, "q%03d", q);
    char a = answers[static_cast<std::size_t>(q - 1)];
    // An unanswered question is a space in the record and an empty value in the table.
    EXPECT_EQ(rows[3].at(name), a == ' ' ? "" : std::string(1, a)) << name;
  }
  // The name stored is ".Зуев/Орлов": the leading dot is dropped and the slash becomes an
  // underscore, so the report stays directly in the reports folder.
  EXPECT_TRUE(fs::exists("out/reports/yampolsky-5-Зуев_Орлов.txt"));
}

TEST_F(ExportTest, LearyScoresAreThoseOfTheNumbersScreenAndTheReport) {
  ASSERT_EQ(Export(), 0);
  const Table rows = ReadCsv("out/leary.csv");
  const std::vector<std::string> records = export_fixture::LearyRecords();
  ASSERT_EQ(rows.size(), 3U);
  for (const auto& row : rows) {
    const std::string& record = records[std::stoul(row.at("rec")) - 1];
    // Scored straight from the record's bytes; the same scores then go to the window and to the
    // printed report.
    const zor::LearyScores scores = zor::ScoreLearyRecord(record.data());
    ShowNumbers([&] { zor::RunLearyResultsWindow(scores); });
    for (int s = 0; s < 16; ++s) {
      char name[8];
      std::snprintf(name, sizeof name, "sec%02d", s + 1);
      EXPECT_EQ(row.at(name), Trim(Seen(6 + s, 36, 2))) << name;
    }
    int marked = 0;
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(row.at("oct" + std::to_string(k + 1)), Trim(Seen(6 + k, 76, 2))) << k;
      // The chosen octant is recognised by its colour alone: its line has the viewerText attribute
      // at column 40. If no line has it, marked stays 0 and the comparison with t_octant fails; if
      // several had it, the last would count.
      if (zortest::GlimpseAttr(6 + k, 40) == zor::scheme.viewerText) {
        marked = k + 1;
      }
    }
    EXPECT_EQ(row.at("t_octant"), std::to_string(marked));
    EXPECT_EQ(row.at("dom"), Trim(Seen(18, 50, 4)));
    EXPECT_EQ(row.at("dom_norm"), Trim(Seen(18, 59, 4)));
    EXPECT_EQ(row.at("lov"), Trim(Seen(19, 50, 4)));
    EXPECT_EQ(row.at("lov_norm"), Trim(Seen(19, 59, 4)));
    EXPECT_EQ(row.at("ain"), Trim(Seen(20, 50, 4)));
    EXPECT_EQ(row.at("nic"), Trim(Seen(21, 50, 4)));
    // The table numbers the adaptive forms from 1, the label function from 0, hence the
    // subtraction below.
    const int adaptive = std::stoi(row.at("adaptive"));
    EXPECT_EQ(Trim(Seen(15, 45, 30)), pc::ToUtf8(zor::AdaptiveFormLabel(adaptive - 1)));
    // Leary reports are named after the person rated, not the rater.
    std::string report = ReadFile("out/reports/leary-" + row.at("rec") + "-" +
                                  psyexport::SafeFileName(row.at("rated")) + ".txt");
    EXPECT_EQ(report, Printed([&] { zor::PrintLearyReport(scores); }, "lyrprn.txt"));
    // The texts of the bank number the octants from 0 and the table from 1: with t_octant 3 the
    // report must hold the comment to octant 2.
    EXPECT_NE(report.find("Комментарий к октанту " + std::to_string(marked - 1) + "."),
              std::string::npos);
  }
  EXPECT_EQ(rows[1].at("kind"), "1");
  EXPECT_EQ(rows[1].at("rater"), "Иванова И. И.");
  EXPECT_EQ(rows[1].at("rated"), "Иванов И. И.");
  EXPECT_EQ(rows[1].at("sex"), "Ж");
  // Names that begin like a formula, with an equals sign or a minus, must read back as they were
  // stored, with nothing put before them.
  EXPECT_EQ(rows[2].at("rater"), "=1+1");
  EXPECT_EQ(rows[2].at("rated"), "-Смирнова");
}

TEST_F(ExportTest, LuscherCodeAndTextsAreThoseOfTheCodeScreenAndTheReport) {
  ASSERT_EQ(Export(), 0);
  const Table rows = ReadCsv("out/luscher.csv");
  const std::vector<std::string> records = export_fixture::LuscherRecords();
  ASSERT_EQ(rows.size(), 3U);
  for (const auto& row : rows) {
    const std::string& record = records[std::stoul(row.at("rec")) - 1];
    zor::LuscherBlank blank;
    zor::RecordToBlank(record.data(), blank);
    ShowNumbers([&] { zor::ShowLuscherResults(blank); });
    // The code has 24 characters, as in the expected value further down; 26 are read and the spare
    // blanks trimmed.
    EXPECT_EQ(row.at("code"), Trim(Seen(10, 36, 26)));
    const std::string cards = record.substr(zor::luscher_record::kCardOrder, 8);
    std::string spaced;
    for (char c : cards) spaced += (spaced.empty() ? "" : " ") + std::string(1, c);
    EXPECT_EQ(row.at("cards"), spaced);
    for (std::size_t i = 0; i < cards.size(); ++i) {
      // The pos_c columns are the inverse of the card order. For the order 34251607, card 3 stands
      // first, so pos_c3 is 1, and card 0 stands seventh, so pos_c0 is 7.
      EXPECT_EQ(row.at("pos_c" + std::string(1, cards[i])), std::to_string(i + 1)) << cards;
    }
    std::string report = ReadFile("out/reports/luscher-" + row.at("rec") + "-" +
                                  psyexport::SafeFileName(row.at("name")) + ".txt");
    EXPECT_EQ(report, Printed([&] { zor::PrintLuscherReport(blank); }, "lusprn.txt"));
    // The bank's texts name their numbers; the report holds the five chosen, in order.
    std::size_t at = 0;
    for (int i = 1; i <= 5; ++i) {
      // The number is enclosed in line ends so that text 7 cannot be found inside text 72.
      std::string text = "\r\nТекст " + row.at("text" + std::to_string(i)) + "\r\n";
      // Each search starts where the last text was found, which is what checks the order. After a
      // miss the position is npos and the later searches fail too, so the first message is the one
      // to read.
      at = report.find(text, at);
      EXPECT_NE(at, std::string::npos) << text;
    }
  }
  // With the cards in the order 0 to 7 the code can be followed by eye: four pairs in turn, then a
  // last group of the first card and the last.
  EXPECT_EQ(rows[1].at("code"), "+0+1 x2x3 =4=5 -6-7 +0-7");
  EXPECT_EQ(rows[1].at("cards"), "0 1 2 3 4 5 6 7");
  EXPECT_EQ(rows[2].at("name"), "@Зуев +7");
  EXPECT_EQ(rows[1].at("text1") + " " + rows[1].at("text2") + " " + rows[1].at("text3") + " " +
                rows[1].at("text4") + " " + rows[1].at("text5"),
            "0 72 144 216 230");
}

TEST_F(ExportTest, Vt3LevelsAreThoseOfTheIndicatorLine) {
  ASSERT_EQ(Export(false), 0);
  const Table rows = ReadCsv("out/vt3.csv");
  const std::vector<vt3::TestRun> runs = export_fixture::Vt3Runs();
  ASSERT_EQ(rows.size(), runs.size());
  // Rows and runs are matched by position, which holds because no vt3 result of the fixture is
  // flagged for deletion or left out.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const vt3::TestRun& run = runs[i];
    EXPECT_EQ(row.at("surname"), pc::ToUtf8(run.respondent.surname));
    EXPECT_EQ(row.at("name"), pc::ToUtf8(run.respondent.firstName));
    EXPECT_EQ(row.at("born"), "1985");
    char* data = nullptr;
    std::size_t size = 0;
    // The buffer belongs to the caller, and its pointer and size can be relied on only once the
    // stream is flushed or closed. Hence the order below: close, copy into a string, free.
    std::FILE* f = open_memstream(&data, &size);
    vt3::TextOutput out{f, "map"};
    vt3::DrawEysenckMap(out, run.scores, run.respondent.respondentSex);
    std::fclose(f);
    std::string map = pc::ToUtf8(std::string(data, size));
    std::free(data);
    // Takes everything from the word to the end of the output, so the indicator line has to be the
    // last thing drawn. If the word is missing, substr throws and the test fails there.
    std::string line = map.substr(map.find("Показатели"));
    std::string expected = "Показатели : Е =";
    for (auto [score, level, next] :
         {std::tuple{"e", "e_level", ", Н ="}, {"n", "n_level", ", Д ="}, {"l", "l_level", ""}}) {
      std::string value = row.at(score);
      // Scores are right-aligned in three places: 13 gets one space before it and 5 gets two. The
      // value must not be longer than three characters, as the subtraction is unsigned.
      expected += std::string(3 - value.size(), ' ') + value +
                  pc::ToUtf8(vt3::LevelWord(std::stoi(row.at(level)))) + next;
    }
    EXPECT_EQ(line, expected);
  }
}

TEST_F(ExportTest, DamagedRecordsAndAMissingDatabaseAreNamedAndTheRestIsWritten) {
  // Overwrites the databases that SetUp wrote in the current folder; the companion tables stay as
  // they were.
  export_fixture::DamageWorkingFolder(".");
  testing::internal::CaptureStderr();
  // Status 1 tells that something was left out, but the run goes on: the checks at the end look
  // for the remaining rows and files.
  EXPECT_EQ(Export(false), 1);
  const std::string told = testing::internal::GetCapturedStderr();
  for (const char* line : {
           "psyexport: ./tyatest.dbf, запись 2: пол не «m» и не «w»; запись пропущена\n",
           "psyexport: ./tyatest.dbf, запись 4: метка удаления не пробел и не «*»; запись "
           "пропущена\n",
           "psyexport: ./tyatest.dbf, записи с 6 по 7: файл кончается раньше, чем говорит его "
           "заголовок; записи пропущены\n",
           "psyexport: ./lyrtest.dbf, запись 1: ответ на утверждение 5 не «+», не «-» и не "
           "пробел; запись пропущена\n",
           "psyexport: нет базы ./lustest.dbf; таблица luscher не записана\n",
           "psyexport: ./Vt3.dbf, запись 2: поле SEX не то, что пишет vt3; запись пропущена\n",
       }) {
    // Looks for each message on its own, so neither their order nor further output matters here.
    // The numbers count from 1: the header claims 7 records where 5 exist, so 6 and 7 are missing,
    // and the answer damaged at offset 4 is statement 5.
    EXPECT_NE(told.find(line), std::string::npos) << line << "\nwas told:\n" << told;
  }
  auto recs = [](const Table& rows) {
    std::string list;
    for (const auto& row : rows) list += row.at("rec") + " ";
    return list;
  };
  // Of records 1 to 5, 2 and 4 are damaged and 3 is flagged for deletion. The rows that remain
  // keep their database numbers and are not renumbered.
  EXPECT_EQ(recs(ReadCsv("out/yampolsky.csv")), "1 5 ");
  EXPECT_EQ(recs(ReadCsv("out/leary.csv")), "2 3 ");
  EXPECT_EQ(recs(ReadCsv("out/vt3.csv")), "1 3 ");
  EXPECT_FALSE(fs::exists("out/luscher.csv"));
  EXPECT_TRUE(fs::exists("out/yampolsky.sav"));
}

TEST_F(ExportTest, AnOldTableStaysUntilANewOneIsWholeAndNoTemporaryFileIsLeft) {
  ASSERT_EQ(Export(), 0);
  // The first run leaves a whole table; the second, with the database gone, must fail without
  // touching it.
  const std::string old = ReadFile("out/luscher.csv");
  fs::remove("lustest.dbf");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Export(), 1);
  // The text is not needed, but the call is: it ends the capture, which would otherwise still hold
  // standard error.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile("out/luscher.csv"), old);
  for (const auto& entry : fs::recursive_directory_iterator("out")) {
    // A leading dot is taken as the mark of a temporary file. Report names begin with the table's
    // name, so even the blank whose name starts with a dot does not trip this.
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

TEST_F(ExportTest, EachCauseIsToldOnceAndAFolderWithoutVt3IsNoFault) {
  // An ordinary file, used below where a folder is expected: as the input, as the output, and as
  // the parent of the output.
  std::ofstream("a-file") << "x";
  fs::create_directories("empty");
  struct Case {
    const char* folder;
    const char* out;
    const char* vt3Dir;
    bool removeVt3;
    int status;
    std::string told;  // the whole of standard error
    bool written;      // the tables of zor's tests
  };
  // The order matters: a removed Vt3.dbf is not put back, so the case that removes it comes after
  // those that need the folder whole. The last one looks for vt3 in the folder named empty and
  // does not depend on it. A missing Vt3.dbf is a fault only when its folder was given explicitly.
  const Case cases[] = {
      {"nowhere", "out", "", false, 1, "psyexport: нет папки nowhere; ничего не выгружено\n",
       false},
      {"a-file", "out", "", false, 1, "psyexport: нет папки a-file; ничего не выгружено\n", false},
      {".", "a-file", "", false, 1,
       "psyexport: не создать папку a-file: " + std::string(std::strerror(ENOTDIR)) +
           "; ничего не выгружено\n",
       false},
      {".", "a-file/out", "", false, 1,
       "psyexport: не создать папку a-file/out: " + std::string(std::strerror(ENOTDIR)) +
           "; ничего не выгружено\n",
       false},
      {".", "out", "", true, 0,
       "psyexport: нет ./Vt3.dbf: vt3 здесь не запускался; таблицы vt3 нет\n", true},
      {".", "out", "empty", false, 1,
       "psyexport: нет базы empty/Vt3.dbf; таблица vt3 не записана\n", true},
  };
  for (const Case& c : cases) {
    if (c.removeVt3) fs::remove("Vt3.dbf");
    // Clears the tables of the case before, which would otherwise pass for files written by this
    // one.
    fs::remove_all("out");
    psyexport::ExportOptions options;
    options.folder = c.folder;
    options.out = c.out;
    options.vt3Dir = c.vt3Dir;
    testing::internal::CaptureStderr();
    EXPECT_EQ(psyexport::RunExport(options), c.status) << c.folder << " " << c.out;
    // Compares all of standard error, so a cause told twice or a second message fails the case.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told) << c.folder << " " << c.out;
    EXPECT_EQ(fs::exists("out/yampolsky.csv") && fs::exists("out/luscher.sav"), c.written)
        << c.folder << " " << c.out;
    EXPECT_FALSE(fs::exists("out/vt3.csv")) << c.folder << " " << c.out;
  }
}

TEST_F(ExportTest, SpssFilesAreCompressedByRows) {
  ASSERT_EQ(Export(false), 0);
  for (const char* table : {"yampolsky", "leary", "luscher", "vt3"}) {
    const std::string sav = ReadFile(std::string("out/") + table + ".sav");
    // The code read below ends at byte 76, so a shorter file stops here with the table's name.
    ASSERT_GT(sav.size(), 76U) << table;
    EXPECT_EQ(sav.substr(0, 4), "$FL2") << table;
    // The header's compression code, a little-endian 32-bit number at byte 72: 1 for rows.
    EXPECT_EQ(sav.substr(72, 4), std::string("\x01\0\0\0", 4)) << table;
  }
}

// The rows of a companion table by identity, each by its field names, read from its bytes.
std::map<std::string, std::map<std::string, std::string>> ReadCompanionTable(
    const std::string& path) {
  // Decodes the file by hand instead of through the core's reader, so that an error shared by
  // writer and reader cannot hide.
  const std::string bytes = ReadFile(path);
  auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    // Goes from the highest byte down: the bytes 41 01 in hexadecimal give 0x0141, which is 321.
    for (int i = n; i-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  std::map<std::string, std::map<std::string, std::string>> rows;
  // The places are those of the DBF header: the record count in four bytes at 4, then the header's
  // length at 8 and the record's at 10, two bytes each.
  const std::uint32_t count = le(4, 4), header = le(8, 2), length = le(10, 2);
  for (std::uint32_t r = 0; r < count; ++r) {
    // The added 1 steps over the deletion flag, which is not looked at. The fields follow without
    // separators, so they must be walked in the order of kCompanionFields.
    std::size_t at = header + r * length + 1;
    std::map<std::string, std::string> row;
    for (const zor::DbfField& f : core::kCompanionFields) {
      row[f.name] = Trim(bytes.substr(at, f.length));
      at += f.length;
    }
    rows[row["BLANK_ID"]] = row;
  }
  return rows;
}

constexpr const char* kBlankColumns[] = {"blank_id", "started", "finished", "duration_s",
                                         "station"};

struct TableOfTest {
  const char* table;
  const char* database;
};
constexpr TableOfTest kBlankTables[] = {{"yampolsky", "tyatest.dbf"},
                                        {"leary", "lyrtest.dbf"},
                                        {"luscher", "lustest.dbf"},
                                        {"vt3", "Vt3.dbf"}};

TEST_F(ExportTest, BlankColumnsHoldWhatTheCompanionTableHolds) {
  ASSERT_EQ(Export(false), 0);
  for (const auto& [name, database] : kBlankTables) {
    const auto stored = ReadCompanionTable(core::CompanionBlanksPath(database));
    std::map<std::uint32_t, const export_fixture::CompanionRow*> given;
    for (const auto& row : export_fixture::kCompanionRows) {
      // The fixture counts records from 0 and the column rec from 1; Yampolsky rows 0, 1 and 4
      // become 1, 2 and 5.
      if (std::string(row.database) == database) given[row.record + 1] = &row;
    }
    std::size_t withRow = 0;
    for (const auto& row : ReadCsv(std::string("out/") + name + ".csv")) {
      const auto rec = static_cast<std::uint32_t>(std::stoul(row.at("rec")));
      SCOPED_TRACE(std::string(name) + " rec " + row.at("rec"));
      if (!given.contains(rec)) {
        for (const char* column : kBlankColumns) EXPECT_EQ(row.at(column), "") << column;
        continue;
      }
      ++withRow;
      const export_fixture::CompanionRow& want = *given[rec];
      ASSERT_TRUE(stored.contains(want.id));
      const auto& held = stored.at(want.id);
      // Position 10 is the space between date and time: "2026-03-04 23:40:00" becomes
      // "2026-03-04T23:40:00".
      auto iso = [](std::string t) { return t.replace(10, 1, "T"); };
      EXPECT_EQ(row.at("blank_id"), want.id);
      EXPECT_EQ(row.at("started"), iso(held.at("STARTED")));
      EXPECT_EQ(row.at("finished"), iso(held.at("FINISHED")));
      // Checked against the fixture's own text as well, so that a time shifted when the companion
      // row was stored does not pass merely because table and export agree.
      EXPECT_EQ(row.at("started"), iso(want.started));
      EXPECT_EQ(row.at("station"), held.at("STATION"));
      // Blank 1 of Yampolsky runs from 23:40:00 to 23:59:59, which is 1199 seconds.
      EXPECT_EQ(row.at("duration_s"), std::to_string(export_fixture::LocalSeconds(want.finished) -
                                                     export_fixture::LocalSeconds(want.started)));
    }
    // The loop sees only exported rows; the count shows that no companion row went without its
    // blank.
    EXPECT_EQ(withRow, given.size()) << name;
  }
}

// Completed years to the test's start, or to the fill-in date of a blank without a row; for
// vt3, which keeps only the year of birth, the years reached in the year of the test, whose
// date it gains.
TEST_F(ExportTest, AgeIsInCompletedYearsAtTheStartOrElseAtTheFillInDate) {
  ASSERT_EQ(Export(false), 0);
  struct Case {
    const char* table;
    const char* rec;
    const char* age;
    const char* date = nullptr;  // test_date; nullptr for a table without it
  };
  // The first case: born 05.03.91 and started on 2026-03-04, so 34 years are complete and the 35th
  // is a day short. For vt3 only the years are subtracted: 2026 - 1985 is 41.
  const Case cases[] = {
      {"yampolsky", "1", "34"},  // started on the eve of the 35th birthday
      {"yampolsky", "2", ""},    // no birth date
      {"yampolsky", "4", "26"},  // no row: filled on the eve of the 27th
      {"yampolsky", "5", "62"},  // started on the birthday
      {"leary", "1", "29"},      // born on 29 February, started on 28 February
      {"leary", "2", "30"},      // and on 1 March
      {"leary", "3", "30"},      // no row
      {"luscher", "2", "38"},    // started on the birthday
      {"vt3", "1", "41", "2026-05-20"},
      {"vt3", "2", "", ""},  // no row
      {"vt3", "3", "42", "2027-01-02"},
  };
  std::map<std::string, Table> tables;
  for (const Case& c : cases) {
    if (!tables.contains(c.table))
      tables[c.table] = ReadCsv(std::string("out/") + c.table + ".csv");
    const Table& rows = tables[c.table];
    // Searched by rec, since the deleted Yampolsky record makes position and number differ.
    auto row =
        std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.at("rec") == c.rec; });
    ASSERT_NE(row, rows.end()) << c.table << " " << c.rec;
    EXPECT_EQ(row->at("age"), c.age) << c.table << " rec " << c.rec;
    // An empty date and no date differ: "" asks for a column that is there but empty, nullptr for
    // a table that has no such column.
    EXPECT_EQ(row->contains("test_date"), c.date != nullptr) << c.table;
    if (c.date != nullptr) {
      EXPECT_EQ(row->at("test_date"), c.date) << c.table << " rec " << c.rec;
    }
  }
}

// Another tool removes the first Yampolsky blank and so moves every other one up: the rows of
// the others still find their blanks, by their bytes; the removed blank's identity is gone.
TEST_F(ExportTest, BlanksMovedByAnotherToolKeepTheirIdentities) {
  std::vector<std::string> records = export_fixture::YampolskyRecords();
  records.erase(records.begin());
  // Only the database is rewritten. The companion rows still carry the old record numbers 0, 1 and
  // 4, which now point to other blanks or past the end.
  export_fixture::WriteDatabase("tyatest.dbf", zor::kYampolskyFields, records);
  ASSERT_EQ(Export(false), 0);
  std::vector<std::pair<std::string, std::string>> ids;
  for (const auto& row : ReadCsv("out/yampolsky.csv")) {
    ids.emplace_back(row.at("rec"), row.at("blank_id"));
  }
  // The old records 2, 4 and 5 are now 1, 3 and 4; the new 2 is the one flagged for deletion and
  // has no row. The old 4 had no companion row and must not pick up a neighbour's.
  EXPECT_EQ(ids, (std::vector<std::pair<std::string, std::string>>{
                     {"1", export_fixture::kCompanionRows[1].id},
                     {"3", ""},
                     {"4", export_fixture::kCompanionRows[2].id}}));
}

// A missing companion table leaves the blanks without identity silently, a damaged one with a
// note; neither is a fault, and ages fall back on the fill-in dates.
TEST_F(ExportTest, AMissingOrDamagedCompanionTableIsNoFault) {
  fs::remove(core::CompanionBlanksPath("tyatest.dbf"));
  std::ofstream(core::CompanionBlanksPath("lyrtest.dbf"), std::ios::binary) << "not a table";
  testing::internal::CaptureStderr();
  ASSERT_EQ(Export(false), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  // Equality with the one message also proves that the missing Yampolsky table was passed over in
  // silence.
  EXPECT_EQ(told,
            "psyexport: таблица бланков ./lyrtest_blanks.dbf не прочитана; у бланков leary нет "
            "идентификатора и времени\n");
  for (const char* name : {"yampolsky", "leary"}) {
    for (const auto& row : ReadCsv(std::string("out/") + name + ".csv")) {
      for (const char* column : kBlankColumns) EXPECT_EQ(row.at(column), "") << name << column;
    }
  }
  const Table yampolsky = ReadCsv("out/yampolsky.csv");
  // Born 05.03.91 and filled on 13.12.26, so 35; with its companion row the same blank gives 34,
  // as its start is before the birthday.
  EXPECT_EQ(yampolsky.at(0).at("age"), "35");  // filled on 13 December
  EXPECT_EQ(ReadCsv("out/luscher.csv").at(1).at("blank_id"),
            "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1");
}

TEST(SafeFileName, NoSlashNoControlNoLeadingDot) {
  struct Case {
    const char* name;
    const char* safe;
  };
  // Spaces and slashes become underscores, while control bytes, 0x7F among them, are dropped
  // without a substitute. In "../etc/passwd" both leading dots go and the slash after them stays
  // as the first underscore. A name of dots alone ends up empty.
  const Case cases[] = {
      {"Иванов Иван", "Иванов_Иван"},
      {"../etc/passwd", "_etc_passwd"},
      {".hidden", "hidden"},
      {"a\x01\x1b[31mb\x7f", "a[31mb"},
      {"", ""},
      {"...", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(psyexport::SafeFileName(c.name), c.safe) << c.name;
  }
}

}  // namespace
