/*
 * Prints the Leary result of the shared fixture and compares the whole report, line ends and form
 * feeds included, with pages put together here. `Start` has to come first: it installs the keys,
 * sets the user level and writes the comment bank that the report reads. The report then goes to
 * lyrprn.txt or, with output device 0, to the printer. `Header` and the two constants are the
 * pieces that several expected pages share.
 */
#include "zor/results/leary_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/scoring/leary_tables.h"
#include "leary_fixture.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"

namespace {

namespace key = pc::key;

// The report is stored in CP866 and is converted so that it can be compared with the UTF-8
// literals here.
std::string ReadReport() {
  return pc::ToUtf8(testsupport::ReadFile("lyrprn.txt"));
}

class LearyReport : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_;

  // Level 0 gives the text page only, level 1 the numbers page as well. The full comment bank is
  // written here, so a test that wants another bank or none has to change it after this call.
  static void Start(const headless::Script& script, int level) {
    zortest::StartScreen(script);
    zor::settings.userLevel = static_cast<std::uint8_t>(level);
    learytest::WriteCommentBank();
  }
};

// The names are aligned to the right: "Петров П.П." is one character shorter than "Сидоров С.С."
// and has one blank more before it.
std::string Header(int page) {
  return "                                                     Страница номер :   " +
         std::to_string(page) +
         "\r\n"
         "\r\n"
         "             Фамилия И.О. кто   :                              Петров П.П.\r\n"
         "             Фамилия И.О. о ком :                             Сидоров С.С.\r\n"
         "                     Реальная оценка\r\n"
         "    День рождения : 01.02.80   Дата анкетирования : 03.04.26\r\n"
         "\r\n";
}

const std::string kTextTitle = "                 Текст по анализируемому тесту.\r\n\r\n";
// Text 2 of the bank, since point T of the fixture's result lies in octant 2.
const std::string kComment = "Комментарий к октанту 2.\r\nВторая строка.\r\n";

TEST_F(LearyReport, ANonExpertGetsTheTextPageOnly) {
  Start(headless::Script().Key(key::Ascii('+')), 0);
  zor::PrintLearyReport(learytest::DeResult());
  // The page is numbered 1 although the numbers page is left out, and there is no line naming the
  // octant, which only the expert's text page has.
  EXPECT_EQ(ReadReport(), "\r\n\r\n" + Header(1) + kTextTitle + "\r\n" + kComment + "\f");
}

TEST_F(LearyReport, AnExpertGetsTheNumbersPageFirst) {
  Start(headless::Script().Key(key::kEnter), 1);
  zor::PrintLearyReport(learytest::DeResult());
  std::string numbers = "\r\n" + Header(1) +
                        "     Числовые характеристики.\r\n"
                        "         По секторам                │SS│\r\n";
  // The fixture answers '+' where (n - 1) % 16 is 4 or 5. Among 128 items that makes 8 in each of
  // these two sectors and 0 in the others.
  for (int i = 0; i < 16; ++i) {
    numbers +=
        "  " + pc::ToUtf8(zor::SectorLabel(i)) + (i == 4 || i == 5 ? "│ 8│  " : "│ 0│  ") + "\r\n";
  }
  numbers += "\r\n         По октантам                 │SS│\r\n";
  // Octant 2 joins sectors 4 and 5, so it scores 8 + 8 = 16. It also holds point T and so has the
  // marks on both sides.
  for (int k = 0; k < 8; ++k) {
    numbers += (k == 2 ? "> " : "  ") + pc::ToUtf8(zor::OctantLabel(k)) +
               (k == 2 ? "│16│ <" : "│ 0│  ") + "\r\n";
  }
  numbers +=
      "\r\n"
      "   Помечен октант с точкой T\r\n"
      "    Экстремальная адаптивная форма\r\n"
      "\r\n"
      "═══════ Характеристики : ════\r\n"
      "    Числен.│Нормир.│\r\n"
      "DOM=    0  │    46 │\r\n"
      "LOV=  -16  │    30 │\r\n"
      "AIN=    2  │   --  │\r\n"
      "NIC=   16  │   --  │\r\n"
      "\f";
  std::string text = "\r\n" + Header(2) + kTextTitle + "\r\n" +
                     "  DE агрессивность и враждебность    \r\n\r\n" + kComment + "\f";
  EXPECT_EQ(ReadReport(), numbers + text);
}

TEST_F(LearyReport, TheRatersWholeNameIsPrinted) {
  Start(headless::Script().Key(key::Ascii('+')), 0);
  // Exactly 40 characters, which fill the name field: just the one blank after the colon remains,
  // and nothing may be cut.
  std::string rater40 = "Константинопольский-Задунайский Констант";
  zor::PrintLearyReport(learytest::DeResult(rater40.c_str()));
  EXPECT_NE(ReadReport().find("             Фамилия И.О. кто   : " + rater40 + "\r\n"),
            std::string::npos);
}

TEST_F(LearyReport, WithoutTheCommentBankTheTextPageHasOnlyItsTitle) {
  // The Esc dismisses the message about the missing bank; `ScriptDone` below confirms that it was
  // read.
  Start(headless::Script().Key(key::Ascii('+')).Key(key::kEsc), 0);
  std::filesystem::remove("texts/lyrcomm.mbt");
  zor::PrintLearyReport(learytest::DeResult());
  // The page is still closed with its form feed, so a missing comment does not leave the report
  // without an end.
  EXPECT_EQ(ReadReport(), "\r\n\r\n" + Header(1) + kTextTitle + "\f");
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(LearyReport, ALongCommentGoesOnUnderTheLearyHeader) {
  Start(headless::Script().Key(key::Ascii('+')), 0);
  std::vector<std::string> bodies(8, fixture::Body({"x"}));
  std::string body;
  // Built by hand, since the text needs 60 lines, more than one page takes. Each line gets its own
  // end mark, and a single text end mark closes the whole.
  for (int i = 0; i < 60; ++i) body += fixture::Stored("строка") + static_cast<char>(zor::kLineEnd);
  bodies[2] = body + static_cast<char>(zor::kTextEnd);
  testsupport::WriteFile("texts/lyrcomm.mbt", fixture::Bank(bodies));
  zor::PrintLearyReport(learytest::DeResult());
  std::string report = ReadReport();
  // Fixes what surrounds the page break: the last line, a form feed, the header with page number 2
  // and the title marked as continued. After how many lines the break comes is left open.
  std::string continued = "строка\r\n\f\r\n" + Header(2) +
                          "        Текст по анализируемому тесту (продолжение).\r\n\r\n";
  EXPECT_NE(report.find(continued), std::string::npos);
}

TEST_F(LearyReport, ToThePrinter) {
  zortest::StartScreen(headless::Script().Key(key::Ascii('+')));
  // Device 0 sends the report to the printer, so no report file may appear.
  zor::settings.outputDevice = 0;
  learytest::WriteCommentBank();
  zor::PrintLearyReport(learytest::DeResult());
  EXPECT_FALSE(std::filesystem::exists("lyrprn.txt"));
  // The printer first gets its setup codes, ESC @ to reset and ESC l with 5 for the left margin.
  // After them comes the same text that the file would hold.
  EXPECT_EQ(pc::ToUtf8(headless::Printed()),
            "\x1b@\x1bl\x05\r\n\r\n" + Header(1) + kTextTitle + "\r\n" + kComment + "\f");
}

}  // namespace
