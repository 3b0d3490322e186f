/*
 * Takes reports through their whole life, from the question that opens them to the close that
 * delivers them, to a file or to a headless printer. OpenReportOutput asks the user and gives
 * nothing when the report is not to be written; otherwise lines go to the stream it holds, and
 * CloseReportOutput takes the object over and finishes the job. The tests script the answers,
 * catch questions and messages by glimpses and then compare the bytes delivered. Failure cases
 * also check what is left on the disk.
 */
#include "zor/results/report_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/planted_link.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"

namespace {

namespace key = pc::key;

using testsupport::ReadFile;

class Report : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_;

  static void Start(const headless::Script& script, int device,
                    const headless::Options& options = {}) {
    // The device is set after the reset, so it holds whatever the reset does to the settings.
    // Value 0 is the printer and 1 the file.
    headless::Install(script, options);
    zortest::ResetZor();
    zor::settings.outputDevice = static_cast<std::uint8_t>(device);
  }

  // A small report: two lines on one page.
  static void WriteSmallReport() {
    std::optional<zor::ReportOutput> out = zor::OpenReportOutput(
        "report.txt", zor::ReportTitle(zor::TestKind::kLeary, "  Иванов  "_cp.data(), "03.04.26"));
    // An empty result means that the report was refused or could not be opened. There is then
    // nothing to write or close, and the caller judges by the screen and the files.
    if (!out) return;
    zor::WritePageHeader(out->report, 1, "Иванов"_cp.data(), "01.02.80", "03.04.26");
    zor::WriteLine(out->report, "строка"_cp);
    // Closing takes the report by move, so `out` must not be written to afterwards.
    zor::CloseReportOutput(std::move(*out));
  }
};

constexpr char kHeader[] =
    "                                                     Страница номер :   1\r\n"
    "\r\n"
    "       Фамилия Имя Отчество :                             Иванов\r\n"
    "    День рождения : 01.02.80   Дата анкетирования : 03.04.26\r\n"
    "\r\n";

TEST_F(Report, ToAFileLinesEndWithCrLfAndTheReportWithAFormFeed) {
  Start(headless::Script().Key(key::Ascii('+')), 1);
  // Taken before the question appears, so the comparison at the end covers the question and the
  // notice shown during the writing.
  zortest::Snapshot before = zortest::TakeSnapshot();
  WriteSmallReport();
  EXPECT_EQ(pc::ToUtf8(ReadFile("report.txt")), std::string("\r\n") + kHeader + "строка\r\n\f");
  EXPECT_TRUE(headless::Printed().empty());
  zortest::ExpectRestored(before);
}

// Another user's link in a shared folder: the report takes the link's name and the file the
// link leads to stays as it was.
TEST_F(Report, AReportNamedByALinkTakesTheLinksPlace) {
  // The link is planted before the report is opened, under the very name that WriteSmallReport
  // uses. Writing through the link would change its target; the report has to become a file of its
  // own under that name.
  const testsupport::PlantedLink planted(folder_.folder.path / "report.txt");
  Start(headless::Script().Key(key::Ascii('+')), 1);
  WriteSmallReport();
  EXPECT_TRUE(planted.Replaced());
  EXPECT_EQ(pc::ToUtf8(ReadFile("report.txt")), std::string("\r\n") + kHeader + "строка\r\n\f");
  planted.ExpectTargetUnchanged();
}

TEST_F(Report, ControlCodesOfAStoredNameGoAsBlanks) {
  Start(headless::Script().Key(key::Ascii('+')), 1);
  std::optional<zor::ReportOutput> out = zor::OpenReportOutput("report.txt", "t");
  ASSERT_TRUE(out);
  // The nine bytes include ESC, BEL, DEL and a form feed. Each of these turns into one blank, so
  // the width stays the same: 25 blanks and 9 characters fill the right-aligned field of 34. Left
  // as it was, the form feed would break the page in the middle of the header.
  const std::string name(pc::ToCp866("\x1b[2J\aИв\x7f\f"));
  zor::WritePageHeader(out->report, 1, name.c_str(), "01.02.80", "03.04.26");
  zor::CloseReportOutput(std::move(*out));
  EXPECT_EQ(pc::ToUtf8(ReadFile("report.txt")),
            "\r\n"
            "                                                     Страница номер :   1\r\n"
            "\r\n"
            "       Фамилия Имя Отчество : " +
                std::string(25, ' ') +
                " [2J Ив  \r\n"
                "    День рождения : 01.02.80   Дата анкетирования : 03.04.26\r\n"
                "\r\n\f");
}

TEST_F(Report, TheFileQuestionAndTheNoticeWhileWriting) {
  // Enter takes the answer shown, which is '+' for the file question.
  Start(headless::Script().After(200).Key(key::kEnter), 1);
  zortest::ArmGlimpse();
  std::optional<zor::ReportOutput> out = zor::OpenReportOutput("report.txt", "t");
  ASSERT_TRUE(out);
  EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Будете выводить текст в файл (+/-) ?"),
            std::string::npos);
  EXPECT_EQ(zortest::GlimpseSpan(12, 39, 1), "+");
  // The report is open at this point, so the notice is read straight from the screen; no glimpse
  // is needed until the close removes it.
  EXPECT_NE(headless::RowSpan(14, 11, 58).find("Печатается текст! Не трогайте клавиатуру !"),
            std::string::npos);
  zor::CloseReportOutput(std::move(*out));
  EXPECT_EQ(headless::RowSpan(14, 11, 58).find("Печатается"), std::string::npos);
}

// A damaged settings file may hold any byte; the settings dialog shows such a value as the
// file, the default, and the report goes where the dialog says.
TEST_F(Report, AnOutputValueThatIsNeitherGoesToTheFile) {
  Start(headless::Script().After(200).Key(key::Ascii('+')), 7);
  zortest::ArmGlimpse();
  WriteSmallReport();
  EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Будете выводить текст в файл (+/-) ?"),
            std::string::npos);
  EXPECT_EQ(pc::ToUtf8(ReadFile("report.txt")), std::string("\r\n") + kHeader + "строка\r\n\f");
  EXPECT_TRUE(headless::Printed().empty());
}

TEST_F(Report, DecliningWritesNothing) {
  Start(headless::Script().Key(key::Ascii('-')), 1);
  WriteSmallReport();
  EXPECT_FALSE(std::filesystem::exists("report.txt"));
}

TEST_F(Report, AFileThatCannotBeMadeIsReported) {
  // A folder already bearing the report's name makes it impossible to create the file, even though
  // the user agreed.
  std::filesystem::create_directory("report.txt");
  Start(headless::Script().Key(key::Ascii('+')).After(200).Key(key::kEsc), 1);
  // The glimpse has to fall after '+' has answered the question and before Esc dismisses the
  // message.
  zortest::ArmGlimpse(250);
  WriteSmallReport();
  EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Вывод в файл невозможен! Извините."),
            std::string::npos);
  EXPECT_TRUE(headless::ScriptDone());
}

// A report longer than a page of comment lines.
void WriteLongReport() {
  std::optional<zor::ReportOutput> out = zor::OpenReportOutput("report.txt", "t");
  if (!out) return;
  // A line is 47 characters and a CRLF, 49 bytes in CP866, so 2000 lines make 98,000 bytes, about
  // three times the 32 KiB disk used below.
  for (int i = 0; i < 2000; ++i) {
    zor::WriteLine(out->report, "строка отчета, которой не хватит места на диске"_cp);
  }
  zor::CloseReportOutput(std::move(*out));
}

// Both cases must end alike: the message is shown, the previous report is unchanged byte for byte
// and no partial file stays behind. They differ in the moment of failure, since a full disk shows
// itself after the writing and a read-only one at the opening.
TEST_F(Report, AReportThatCannotBeWrittenWholeKeepsThePreviousOne) {
  struct Case {
    const char* what;
    bool readOnly;
    headless::Script script;
  };
  const Case cases[] = {
      // The question, then the message after the writing; the message at the opening.
      {"a full disk", false, headless::Script().Key(key::Ascii('+')).After(200).Key(key::kEsc)},
      {"a folder that takes no writes", true,
       headless::Script().Key(key::Ascii('+')).After(200).Key(key::kEsc)},
  };
  for (const Case& c : cases) {
    testdisk::SmallDisk disk(32 << 10);
    if (!disk.mounted()) {
      // Where the small disk cannot be mounted the test is skipped with the reason, not failed.
      GTEST_SKIP() << disk.why();
    }
    const std::string previous = "the previous report\r\n\f";
    // The previous report has to be written before the disk is filled or made read-only; after
    // that there would be no room or no right to write it.
    std::ofstream(disk.path() + "/report.txt", std::ios::binary) << previous;
    if (c.readOnly) {
      ASSERT_TRUE(disk.MakeReadOnly());
    } else {
      disk.Fill();
    }
    // The report is opened under a relative name, so the small disk must be the current folder
    // while it is written.
    std::filesystem::current_path(disk.path());
    Start(c.script, 1);
    zortest::ArmGlimpse(250);
    WriteLongReport();
    EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Вывод в файл невозможен! Извините."),
              std::string::npos)
        << c.what;
    EXPECT_TRUE(headless::ScriptDone()) << c.what;
    EXPECT_EQ(ReadFile("report.txt"), previous) << c.what;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(disk.path())) {
      left.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    const std::vector<std::string> expected =
        c.readOnly ? std::vector<std::string>{"report.txt"}
                   : std::vector<std::string>{"filler", "report.txt"};
    EXPECT_EQ(left, expected) << c.what << ": no half-written file is left beside it";
    // Leaves the disk before `disk` is destroyed at the end of this pass, since a mount that holds
    // the current folder counts as busy.
    std::filesystem::current_path("/");
  }
}

TEST_F(Report, ANewReportReplacesThePreviousOneAndKeepsItsPermissions) {
  std::ofstream("report.txt", std::ios::binary) << "the previous report, longer than the new";
  // Group write is the telling bit: a file created anew under a common umask would lack it, so the
  // new report must take its permissions from the old one.
  std::filesystem::permissions(
      "report.txt", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_write);
  Start(headless::Script().Key(key::Ascii('+')), 1);
  WriteSmallReport();
  EXPECT_EQ(pc::ToUtf8(ReadFile("report.txt")), std::string("\r\n") + kHeader + "строка\r\n\f");
  EXPECT_EQ(std::filesystem::status("report.txt").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::group_write);
  // One entry in the folder means that no helper file is left beside the finished report.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(Report, ToThePrinterWithItsSetUpCommands) {
  // Esc is not a refusal at this question: the report is printed all the same.
  Start(headless::Script().After(200).Key(key::kEsc), 0);
  zortest::ArmGlimpse();
  WriteSmallReport();
  EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Будете выводить на печать (+/-) ?"),
            std::string::npos);
  // The set-up bytes stand once, ahead of the first CRLF, and go to the printer alone; the file
  // tests expect the same text without them.
  EXPECT_EQ(pc::ToUtf8(headless::Printed()),
            std::string("\x1b@\x1bl\x05\r\n") + kHeader + "строка\r\n\f");
  // The job title is built from what ReportTitle was given: the blanks around the name are
  // dropped, the name is put into Latin letters, and 03.04.26 is turned round to 2026-04-03.
  EXPECT_EQ(headless::PrintTitles(), std::vector<std::string>{"Ivanov-leary-2026-04-03"});
  EXPECT_FALSE(std::filesystem::exists("report.txt"));
}

TEST_F(Report, APrinterNotReadyIsAskedAboutWithNoAsTheDefault) {
  headless::Options notReady;
  notReady.printerReady = false;
  // '+' agrees to print. The second question, about the printer that is not ready, gets Enter,
  // which takes its default '-', so nothing is printed.
  Start(headless::Script().Key(key::Ascii('+')).After(200).Key(key::kEnter), 0, notReady);
  zortest::ArmGlimpse(250);
  WriteSmallReport();
  EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Принтер не готов !!! Продолжим (+/-) ?"),
            std::string::npos);
  EXPECT_EQ(zortest::GlimpseSpan(12, 39, 1), "-");
  EXPECT_TRUE(headless::Printed().empty());
}

TEST_F(Report, APrinterNotReadyTakesTheReportWhenTheUserGoesOn) {
  headless::Options notReady;
  notReady.printerReady = false;
  // The first '+' agrees to print, the second to go on although the printer is not ready.
  Start(headless::Script().Keys({key::Ascii('+'), key::Ascii('+')}), 0, notReady);
  WriteSmallReport();
  EXPECT_NE(headless::Printed().find("строка"_cp), std::string::npos);
}

// What the printer says stands under the question, cut to the window; the default moves down.
TEST_F(Report, APrinterNotReadySaysWhyUnderTheQuestion) {
  struct Case {
    std::string trouble;
    std::string shown;
  };
  const std::string longer(70, 'x');
  // The first reason fits and is shown whole. The second has 70 characters and the window 58
  // columns inside, so its first 58 are expected.
  for (const Case& c : {Case{"printer office disabled: Paused", "printer office disabled: Paused"},
                        Case{longer, longer.substr(0, 58)}}) {
    headless::Options notReady;
    notReady.printerReady = false;
    notReady.printerTrouble = c.trouble;
    Start(headless::Script().Key(key::Ascii('+')).After(200).Key(key::kEnter), 0, notReady);
    zortest::ArmGlimpse(250);
    WriteSmallReport();
    EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Принтер не готов !!! Продолжим (+/-) ?"),
              std::string::npos);
    EXPECT_NE(zortest::GlimpseSpan(12, 11, 58).find(c.shown), std::string::npos) << c.trouble;
    EXPECT_EQ(zortest::GlimpseSpan(12, 11, 58).find(c.shown + "x"), std::string::npos);
    // Without a reason the default answer stands on row 12. The reason takes that row, so the
    // answer goes to 13 and the lower border must still be whole on row 14.
    EXPECT_EQ(zortest::GlimpseSpan(13, 39, 1), "-");
    EXPECT_EQ(zortest::GlimpseSpan(14, 10, 1), "╚");
    EXPECT_TRUE(headless::Printed().empty());
  }
}

TEST_F(Report, AReportThePrinterRefusedSaysWhy) {
  headless::Options refusing;
  refusing.printerAccepts = false;
  refusing.printerTrouble = "lp: Destination \"office\" is not accepting jobs.";
  // '+' answers the question and Esc the message about the refusal; the glimpse at 250 falls while
  // the message is up.
  Start(headless::Script().Key(key::Ascii('+')).After(200).Key(key::kEsc), 0, refusing);
  zortest::ArmGlimpse(250);
  WriteSmallReport();
  EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Вывод на принтер невозможен! Извините."),
            std::string::npos);
  EXPECT_NE(zortest::GlimpseSpan(12, 11, 58).find("lp: Destination \"office\" is not accepting"),
            std::string::npos);
  // The reason takes row 12, so the request for a key comes under it on row 13.
  EXPECT_NE(zortest::GlimpseSpan(13, 11, 58).find("Нажмите любую клавишу."), std::string::npos);
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(Report, AReportThePrinterRefusedIsReported) {
  headless::Options refusing;
  // No reason is given here, and the message must appear without one.
  refusing.printerAccepts = false;
  Start(headless::Script().Key(key::Ascii('+')).After(200).Key(key::kEsc), 0, refusing);
  zortest::ArmGlimpse(250);
  WriteSmallReport();
  EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Вывод на принтер невозможен! Извините."),
            std::string::npos);
  EXPECT_TRUE(headless::ScriptDone());
}

// Lines numbered from 1, then the pages they fell on.
TEST_F(Report, CommentPagesBreakAfterEvery51stLine) {
  Start(headless::Script().Key(key::Ascii('+')), 1);
  std::optional<zor::ReportOutput> out = zor::OpenReportOutput("report.txt", "t");
  ASSERT_TRUE(out);
  zor::CommentLines lines;
  // 120 lines make two full pages of 51 and a last one of 18.
  for (int i = 1; i <= 120; ++i) lines.push_back("L" + std::to_string(i));
  int page = 1;
  // The callback writes the header of each page after the first and is given the number of the
  // page being started, hence "header 2" after L51. The header of page 1 is left to the caller.
  zor::WriteCommentPages(out->report, lines, page, [](zor::ReportStream& o, int p) {
    zor::WriteLine(o, "header " + std::to_string(p));
  });
  // The lines are used up by the writing, so a caller that needs them again must keep a copy.
  // `page` comes back as the number of the last page, from which further output can go on.
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(page, 3);
  zor::CloseReportOutput(std::move(*out));

  std::string text = pc::ToUtf8(ReadFile("report.txt"));
  std::string continued =
      "\f\r\nheader 2\r\n        Текст по анализируемому тесту (продолжение).\r\n\r\n";
  // A break is a form feed, a CRLF, the header and the continuation title. It falls between L51
  // and L52, and again after L102, since 2 * 51 = 102.
  EXPECT_NE(text.find("L51\r\n" + continued + "L52\r\n"), std::string::npos);
  EXPECT_NE(text.find("L102\r\n\f\r\nheader 3\r\n"), std::string::npos);
  // "L120", the CRLF and the form feed are 4 + 2 + 1 = 7 bytes.
  EXPECT_EQ(text.substr(text.size() - 7), "L120\r\n\f");
  std::size_t pages = 0;
  // A form feed ends each page: two from the breaks and one from the close make 3. An extra one
  // would give an empty sheet.
  for (char c : text) pages += c == '\f';
  EXPECT_EQ(pages, 3U);
}

}  // namespace
