/*
 * Prints a sample result and checks the report text, where it goes and what remains when writing
 * fails. PrintResults asks for a name, writes the report to that file or to the printer, and then
 * appends the same text to the archive vt3.dat. A failed report is shown as an I/O error and the
 * name is asked again, while a failed archive ends the program with an exit status. The tests rely
 * on that order: without a report there is no archive entry, but a report can exist without one.
 */
#include "vt3/flow/report.h"

#include <gtest/gtest.h>

#include <string>

#include "core/journal/audit_log.h"
#include "platform/base/cp866.h"
#include "screen_support.h"
#include "tests/support/files.h"
#include "tests/support/planted_link.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_folder.h"

namespace {

// The birth year is stored as years since 1900, so 75 prints as 1975. The scores are extraversion,
// neuroticism and lie, in that order.
vt3::TestRun SampleRun(std::int16_t birthYear = 75) {
  vt3::TestRun run;
  run.respondent = {pc::ToCp866("ИВАНОВ"), pc::ToCp866("ПЕТР"), pc::ToCp866("СЕРГЕЕВИЧ"),
                    pc::ToCp866("ЗАВОД"),  vt3::kMale,          birthYear};
  run.scores = {13, 18, 4};
  return run;
}

// Converts a CP866 report to UTF-8 and splits it at CR LF. Whatever follows the last break becomes
// the final element, even when empty, so a text with n breaks gives n + 1 lines.
std::vector<std::string> Lines(const std::string& cp866) {
  std::vector<std::string> lines;
  std::string text = pc::ToUtf8(cp866);
  std::size_t start = 0, end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    // Steps over both characters of the break.
    start = end + 2;
  }
  lines.push_back(text.substr(start));
  return lines;
}

class ReportTest : public ::testing::Test {
 protected:
  // This is also the current directory: a bare name typed in a test ends up beside the archive
  // that goes by dir.Prefix().
  testsupport::WorkInTempFolder dir;
};

TEST_F(ReportTest, DateAndTimeText) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // Day, hour, minute and second are padded with a space, not a zero, so 10:04:05 reads "10: 4:
  // 5". Month and weekday are padded to a fixed width, which keeps the columns in place. The last
  // case is one second before the year 2000.
  const Case cases[] = {
      {1797163200, "13 декабря  2026 г.    Воскресенье 12: 0: 0"},
      {1775037845, " 1 апреля   2026 г.    Среда       10: 4: 5"},
      {946684799, "31 декабря  1999 г.    Пятница     23:59:59"},
  };
  for (const Case& c : cases) {
    headless::Options options;
    options.calendarStart = c.seconds;
    vt3test::Start(headless::Script(), options);
    EXPECT_EQ(pc::ToUtf8(vt3::FormatDateTime()), c.text);
  }
}

TEST_F(ReportTest, ReportToANamedFileAndTheArchive) {
  headless::Script s;
  // Eleven keys at 10 ms take 110 ms, so the report still says 12: 0: 0; at the usual 100 ms they
  // would take 1.1 s.
  s.Gap(10).Text("report.txt").Key(pc::key::kEnter);  // typed within the first second
  vt3test::Start(s);
  vt3::PrintResults(dir.Prefix(), SampleRun());
  std::vector<std::string> lines = Lines(testsupport::ReadFile(dir.folder.path / "report.txt"));
  // Five heading lines, three more, 24 lines of map and the line of scores: 33 in all. An
  // assertion, because the indexes below depend on it.
  ASSERT_EQ(lines.size(), 5u + 3 + 24 + 1);
  EXPECT_EQ(lines[0], "    13 декабря  2026 г.    Воскресенье 12: 0: 0  методика ТЕСТ АЙЗЕНКА ");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "        ИВАНОВ ПЕТР СЕРГЕЕВИЧ");
  EXPECT_EQ(lines[3], "        Место работы, учебы :ЗАВОД");
  EXPECT_EQ(lines[4], "        Год рождения : 1975");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], "   КАРТА АЙЗЕНКА");
  EXPECT_EQ(lines[17].substr(0, 5), "     ");
  EXPECT_NE(lines[17].find("■∙∙"), std::string::npos);  // grid row 9, the point's row
  // The scores line comes last with no line break after it; otherwise back() would be an empty
  // string.
  EXPECT_EQ(lines.back(), "       Показатели : Е = 13(средний), Н = 18(высокий) , Д =  4(средний)");
  // The archive holds the same report.
  EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "vt3.dat"),
            testsupport::ReadFile(dir.folder.path / "report.txt"));
}

TEST_F(ReportTest, YearsOfThisCenturyAndBefore1910PrintInFull) {
  // Years since 1900 again: 1900 + 5 and 1900 + 126, each printed with four digits.
  for (auto [stored, printed] : {std::pair{5, "1905"}, std::pair{126, "2026"}}) {
    vt3test::Start(headless::Script());
    char* data = nullptr;
    std::size_t size = 0;
    vt3::TextOutput out;
    // The stream allocates the buffer itself and settles data and size only on a flush or close,
    // so the file is closed before they are read, and the buffer is freed by hand afterwards.
    out.file = open_memstream(&data, &size);
    out.name = "memory";
    vt3::WriteReport(out, SampleRun(static_cast<std::int16_t>(stored)));
    std::fclose(out.file);
    std::vector<std::string> lines = Lines(std::string(data, size));
    std::free(data);
    EXPECT_EQ(lines[4], std::string("        Год рождения : ") + printed);
  }
}

TEST_F(ReportTest, EmptyNameGoesToThePrinterAndEachPrintGrowsTheArchive) {
  headless::Script s;
  // The keys serve two prints in one session: Enter alone for the first, then the name prn typed
  // in small letters for the second.
  s.Key(pc::key::kEnter).Text("prn").Key(pc::key::kEnter);
  vt3test::Start(s);
  vt3::PrintResults(dir.Prefix(), SampleRun());
  const std::string once = testsupport::ReadFile(dir.folder.path / "vt3.dat");
  EXPECT_EQ(headless::Printed(), once);
  vt3::PrintResults(dir.Prefix(), SampleRun());
  EXPECT_EQ(headless::Printed(), once + once);
  // The archive is appended to, so after two equal prints it holds the report twice.
  EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "vt3.dat"), once + once);
  // The job title has the surname and initials in Latin letters and the date of the session, so
  // both prints carry the same one.
  const std::string title = "Ivanov_P_S-eysenck-2026-12-13";
  EXPECT_EQ(headless::PrintTitles(), (std::vector<std::string>{title, title}));
  // The name prn stands for the printer and must not create a file.
  EXPECT_FALSE(std::filesystem::exists(dir.folder.path / "prn"));
}

TEST_F(ReportTest, CyrillicFileNameIsAFileOfThatName) {
  headless::Script s;
  s.Text("отчет.txt").Key(pc::key::kEnter);
  vt3test::Start(s);
  vt3::PrintResults(dir.Prefix(), SampleRun());
  // The archive serves as the reference text, so the report is compared without repeating its
  // lines.
  EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "отчет.txt"),
            testsupport::ReadFile(dir.folder.path / "vt3.dat"));
}

TEST_F(ReportTest, AskOutputFileWindow) {
  vt3test::Start(headless::Script().Text("a.txt"));
  // The script ends before Enter, so the question is still open and the window can be read from
  // the screen.
  EXPECT_THROW(vt3::AskOutputFile(), headless::ScriptError);
  EXPECT_NE(headless::ScreenText().find(" Ввод имени файла"), std::string::npos);
  EXPECT_EQ(headless::RowSpan(19, 12, 46), "  Укажите имя файла для вывода (PRN)  :  a.txt");
  EXPECT_EQ(headless::Attr(19, 12), 0x2E);
}

// The result is already stored: a report that cannot be written is shown as its I/O error
// and the name asked again, where Esc gives up and another name is written.
TEST_F(ReportTest, AFailedReportShowsItsErrorAndAsksAgain) {
  // An empty typed name selects the printer, so the two printer flags matter only in the rows
  // where typed is empty.
  struct Case {
    const char* name;
    std::string typed;
    bool printerReady;
    bool printerAccepts;
    std::string trouble;  // what the printer says
    std::string error;    // the bottom row
    std::string above;    // the row above it
  };
  // Ten characters wider than the screen, to show that the printer's reason is cut at 80 columns.
  const std::string longer(90, 'x');
  const Case cases[] = {
      {"a file in a missing folder", "none/report.txt", true, true, "",
       "Ошибка ввода-вывода 3 : none/report.txt", ""},
      {"a folder as the file", ".", true, true, "", "Ошибка ввода-вывода 5 : .", ""},
      {"a printer that is not ready", "", false, true, "printer office disabled: Paused",
       "Ошибка ввода-вывода 160 : PRN", "printer office disabled: Paused"},
      {"a printer that refuses the job", "", true, false,
       "lp: Destination \"office\" is not accepting jobs.", "Ошибка ввода-вывода 160 : PRN",
       "lp: Destination \"office\" is not accepting jobs."},
      {"a printer with a long reason", "", false, true, longer, "Ошибка ввода-вывода 160 : PRN",
       longer.substr(0, 80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::Options options;
    options.printerReady = c.printerReady;
    options.printerAccepts = c.printerAccepts;
    options.printerTrouble = c.trouble;
    // Given up with Esc: nothing printed, nothing archived.
    vt3test::Start(headless::Script().Text(c.typed).Key(pc::key::kEnter).Key(pc::key::kEsc),
                   options);
    bool printed = vt3::PrintResults(dir.Prefix(), SampleRun());
    EXPECT_FALSE(printed);
    // The width is taken from the CP866 form, where a byte is a cell; the UTF-8 size would count
    // each Cyrillic letter twice.
    EXPECT_EQ(headless::RowSpan(24, 0, static_cast<int>(pc::ToCp866(c.error).size())), c.error);
    if (!c.above.empty()) {
      // These texts are plain ASCII, so their size is already the width.
      EXPECT_EQ(headless::RowSpan(23, 0, static_cast<int>(c.above.size())), c.above);
    }
    // The archive is written only after a report has succeeded, so giving up must leave none.
    EXPECT_FALSE(std::filesystem::exists(dir.folder.path / "vt3.dat"));
    EXPECT_TRUE(headless::ScriptDone());

    // Another name is written, and archived.
    vt3test::Start(
        headless::Script().Text(c.typed).Key(pc::key::kEnter).Text("ok.txt").Key(pc::key::kEnter),
        options);
    // The same failing options are still in force; the second attempt succeeds because ok.txt
    // needs neither the bad name nor the printer.
    EXPECT_TRUE(vt3::PrintResults(dir.Prefix(), SampleRun()));
    EXPECT_TRUE(std::filesystem::exists(dir.folder.path / "ok.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.folder.path / "vt3.dat"));
    // Removed so that the next case can again check that giving up creates no archive.
    std::filesystem::remove(dir.folder.path / "vt3.dat");
  }
  // An archive that cannot be written still ends the program after the report.
  vt3test::Start(headless::Script().Text("r.txt").Key(pc::key::kEnter));
  // The prefix points to a folder that does not exist, so the archive fails with 3, path not
  // found, and that becomes the exit status.
  int status = headless::Run([&] { vt3::PrintResults(dir.Prefix() + "none/", SampleRun()); });
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(std::filesystem::exists(dir.folder.path / "r.txt"));
}

TEST_F(ReportTest, AReportOrArchiveNotWrittenWholeKeepsThePreviousFile) {
  const std::string report = "the previous report\r\n";
  const std::string archive = "the reports printed before\r\n";
  struct Case {
    const char* what;
    headless::Script script;
    // Status returned by headless::Run; -1 is what it gives when PrintResults returns without
    // ending the program.
    int status;  // -1: the session goes on
  };
  const Case cases[] = {
      // The I/O error is shown, the name asked again and given up with Esc.
      {"the report file",
       headless::Script().Text("report.txt").Key(pc::key::kEnter).Key(pc::key::kEsc), -1},
      // The printer takes the report; the archive cannot.
      {"the archive", headless::Script().Key(pc::key::kEnter), 101},
  };
  for (const Case& c : cases) {
    // Both files are written afresh for each case and outside the size limit, which would
    // otherwise apply to them too.
    testsupport::WriteFile(dir.folder.path / "report.txt", report);
    testsupport::WriteFile(dir.folder.path / "vt3.dat", archive);
    vt3test::Start(c.script);
    int status = 0;
    {
      // The inner block ends the limit before the files are read back and compared.
      testdisk::FileSizeLimit limit(600);  // short of a whole report
      status = headless::Run([&] { vt3::PrintResults(dir.Prefix(), SampleRun()); });
    }
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "report.txt"), report) << c.what;
    EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "vt3.dat"), archive) << c.what;
    // The audit log of a report the printer took aside.
    std::filesystem::remove(dir.folder.path / core::kAuditLogName);
    // Only report.txt and vt3.dat may remain; a leftover temporary file would raise the count
    // above 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.folder.path),
                            std::filesystem::directory_iterator()),
              2)
        << c.what << ": nothing half-written beside them";
  }
}

// Links planted in the shared folder by another user: the report takes its link's name, the
// archive refuses its link with the I/O error; neither writes the file a link leads to.
TEST_F(ReportTest, LinksAreNeverWrittenThrough) {
  const testsupport::PlantedLink report(dir.folder.path / "report.txt");
  const testsupport::PlantedLink archive(dir.folder.path / "vt3.dat");
  vt3test::Start(headless::Script().Text("report.txt").Key(pc::key::kEnter));
  const int status = headless::Run([&] { vt3::PrintResults(dir.Prefix(), SampleRun()); });
  // The refused archive ends the program with the same status as an archive that cannot be written
  // whole.
  EXPECT_EQ(status, 101);
  EXPECT_TRUE(report.Replaced());
  // Reads through the link's old name, which now belongs to the report itself.
  const std::vector<std::string> lines = Lines(testsupport::ReadFile(report.link));
  ASSERT_EQ(lines.size(), 5u + 3 + 24 + 1);
  EXPECT_EQ(lines[2], "        ИВАНОВ ПЕТР СЕРГЕЕВИЧ");
  report.ExpectTargetUnchanged();
  EXPECT_TRUE(archive.StillALink());
  archive.ExpectTargetUnchanged();
}

}  // namespace
