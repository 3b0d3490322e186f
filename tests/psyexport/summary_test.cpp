// The summary of one group of the register: who is in it, the latest blank of each person,
// and the group's mean profile drawn where its bars belong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records/respondents.h"
#include "core/reports/pdf_names.h"
#include "core/reports/yampolsky_report.h"
#include "core/scoring/yampolsky_scoring.h"
#include "core/sittings/kmt_results.h"
#include "export_fixture.h"
#include "pdf/summary_pdf.h"
#include "pdf_tools.h"
#include "platform/base/cp866.h"
#include "psyexport/summary_figures.h"
#include "psyexport/summary_kmt.h"
#include "psyexport/summary_run.h"
#include "psyexport/summary_sheets.h"

namespace {

namespace fs = std::filesystem;
using export_fixture::Yampolsky;

// Takes UTF-8 and stores CP866. The birth date goes in as year, month, day ("19910305"), where the
// blanks write the same day as "05.03.91". Everybody is entered as female although Ким's blank
// says 'm', so finding him in the group must not depend on the sex.
core::Respondent Entry(const char* surname, const char* name, const char* patronymic,
                       const char* birth, const char* group) {
  core::Respondent r;
  r.surname = pc::ToCp866(surname);
  r.name = pc::ToCp866(name);
  r.patronymic = pc::ToCp866(patronymic);
  r.birth = birth;
  r.sex = core::Sex::kFemale;
  r.group = pc::ToCp866(group);
  return r;
}

class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders. A
    // folder left under the same id is removed first, so old output cannot satisfy the checks.
    work = fs::temp_directory_path() / ("summary_test." + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "f");
    // Петрова twice, the later blank counting; Ким in the group written otherwise; Чужой in
    // another group.
    const std::vector<zor::YampolskyBlank> blanks = {
        Yampolsky("Петрова Анна Ивановна", "05.03.91", "01.12.26", 'w', 1),
        Yampolsky("ПЕТРОВА  Анна Ивановна", "05.03.91", "13.12.26", 'w', 9),
        Yampolsky("Ким Олег Ильич", "31.12.99", "13.12.26", 'm', 4),
        Yampolsky("Чужой Пётр Петрович", "01.01.90", "13.12.26", 'm', 7),
    };
    std::vector<std::string> records;
    records.reserve(blanks.size());
    for (const zor::YampolskyBlank& b : blanks) {
      records.push_back(export_fixture::Record<zor::YampolskyBlank, export_fixture::kTya>(b));
    }
    export_fixture::WriteDatabase((work / "f" / "tyatest.dbf").string(), zor::kYampolskyFields,
                                  records);
    std::vector<core::Respondent> entries = {
        Entry("Петрова", "Анна", "Ивановна", "19910305", "7 «А»"),
        Entry("Ким", "Олег", "Ильич", "19991231", "7 «А»"),
        Entry("Чужой", "Пётр", "Петрович", "19900101", "8 «Б»"),
    };
    ASSERT_EQ(
        core::AddRespondents((work / "f" / core::kRegisterFileName).string(), entries, nullptr)
            .result,
        core::RegisterChange::kDone);
    // What the summary should pick for the group: the later blank of Петрова, then Ким's. The
    // profile test reads them by index, so the order matters.
    members = {blanks[1], blanks[2]};
  }
  void TearDown() override { fs::remove_all(work); }

  // The expected path without its extension, shared by the .xlsx and the .pdf. The group part
  // follows the option's spelling, "7 «а»" giving "7_а", not the register's capital letter; a date
  // of 20261213 becomes "2026-12-13".
  std::string Stem() const {
    const std::string today = core::TodayAsDbfDate();
    return (work / "o" / "summary" / "7_а-").string() + today.substr(0, 4) + "-" +
           today.substr(4, 2) + "-" + today.substr(6, 2);
  }

  fs::path work;
  std::vector<zor::YampolskyBlank> members;
};

TEST_F(SummaryTest, GroupHoldsItsMembersAndTheirMeanProfile) {
  SKIP_WITHOUT("pdftotext");
  SKIP_WITHOUT("pdftoppm");
  psyexport::ExportOptions options;
  options.folder = (work / "f").string();
  options.out = (work / "o").string();
  options.summary = true;
  options.group = "7 «а»";  // as the register compares, without case
  ASSERT_EQ(psyexport::RunSummary(options), 0);
  ASSERT_TRUE(fs::exists(Stem() + ".xlsx"));
  const std::string pdf = Stem() + ".pdf";
  const std::string text = pdftools::Text(pdf);
  EXPECT_NE(text.find("Сводка по группе: 7 «а»"), std::string::npos);
  EXPECT_NE(text.find("Респондентов: 2"), std::string::npos);
  EXPECT_NE(text.find("Ким Олег Ильич"), std::string::npos);
  EXPECT_EQ(text.find("Чужой"), std::string::npos) << "a respondent of another group";

  // The mean of the later blank of Петрова and of Ким's, scale by scale.
  const zor::YampolskyResult petrova = zor::ComputeYampolskyScores(members[0]);
  const zor::YampolskyResult kim = zor::ComputeYampolskyScores(members[1]);
  bool negative = false;
  bool positive = false;
  pdftools::Picture page(pdf, 1, (work / "page").string());
  ASSERT_TRUE(page.Read());
  const pdf::Box box = pdf::SummaryChartBox();
  for (std::size_t s = 0; s < zor::kYampolskyScales; ++s) {
    // The mean is in tenths, and lround takes halves away from zero: a sum of -5 is -2.5 and
    // becomes -3. The summary must round likewise for the text to be found.
    const auto tenths = static_cast<int>(std::lround((petrova.zScores[s] + kim.zScores[s]) / 2.0));
    EXPECT_NE(text.find(zor::ZText(tenths)), std::string::npos) << "scale " << s;
    // Under half a unit the bar is too short to sample: 4 tenths would be probed at 0.24 from the
    // axis. Such scales are checked by their text alone.
    if (std::abs(tenths) < 5) continue;
    (tenths < 0 ? negative : positive) = true;
    const double z = tenths / 10.0;
    const pdf::Colour bar = tenths < 0 ? pdf::kNegativeBar : pdf::kPositiveBar;
    // Probes 0.6 of the way along the bar, away from both its end and the axis, and the same
    // distance on the other side. For -12 tenths that is -0.72, which must have the negative
    // colour, and +0.72, which must not, so a bar drawn to the wrong side fails.
    const pdf::Spot in = pdf::YampolskyBarSpot(box, static_cast<int>(s), z * 0.6);
    const pdf::Spot out = pdf::YampolskyBarSpot(box, static_cast<int>(s), -z * 0.6);
    const pdf::Colour inside = page.At(in.x, in.y);
    const pdf::Colour mirrored = page.At(out.x, out.y);
    EXPECT_TRUE(pdftools::Near(inside, bar)) << "scale " << s << ": " << pdftools::Show(inside);
    EXPECT_FALSE(pdftools::Near(mirrored, bar)) << "scale " << s;
  }
  EXPECT_TRUE(negative && positive) << "the blanks give no bar of one of the signs";
}

// A group nobody is in ends with status 1, and not even the summary folder may be created.
TEST_F(SummaryTest, UnknownGroupWritesNothing) {
  psyexport::ExportOptions options;
  options.folder = (work / "f").string();
  options.out = (work / "o").string();
  options.summary = true;
  options.group = "9 «В»";
  EXPECT_EQ(psyexport::RunSummary(options), 1);
  EXPECT_FALSE(fs::exists(work / "o" / "summary"));
}

}  // namespace

namespace {

// Returns a pointer into the summary, or null when no sheet has the title. The summary must
// outlive the pointer, so the caller keeps it in a variable.
const psyexport::SummarySheet* SheetOf(const psyexport::Summary& s, std::string_view title) {
  for (const psyexport::SummarySheet& sheet : s.sheets) {
    if (sheet.title == title) return &sheet;
  }
  return nullptr;
}

// A missing heading gives headings.size(), one past the last column, so the result must be below
// that before it indexes a row.
std::size_t ColumnOf(const psyexport::SummarySheet& sheet, std::string_view heading) {
  return static_cast<std::size_t>(std::find(sheet.headings.begin(), sheet.headings.end(), heading) -
                                  sheet.headings.begin());
}

TEST_F(SummaryTest, SelfTestScoresWithTheirBands) {
  // All "да": the top of the scale; all "нет": its bottom.
  const std::pair<const char*, kmt::Answer> results[] = {{"Ким Олег Ильич", kmt::Answer::kYes},
                                                         {"Чужой Пётр", kmt::Answer::kNo}};
  std::vector<std::string> records;
  records.reserve(std::size(results));
  for (const auto& [name, answer] : results) {
    kmt::StoredResult r;
    r.fullName = pc::ToCp866(name);
    r.birthDate = "19991231";
    r.fillDate = "20261213";
    r.answers.fill(answer);
    records.push_back(kmt::EncodeResultRecord(r));
  }
  const std::string path = (work / "f" / kmt::kResultsFileName).string();
  export_fixture::WriteDatabase(path, kmt::kResultFields, records);
  std::vector<psyexport::TestExport> tests = {psyexport::KmtSummaryExport(path)};
  // Default Members name no group, and both results are expected in the sheet.
  const psyexport::Summary summary = psyexport::BuildSummary(tests, psyexport::Members{});
  const psyexport::SummarySheet* sheet = SheetOf(summary, "КМТ");
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->rows.size(), 2U);
  const std::size_t score = ColumnOf(*sheet, "Баллы коммуникабельности");
  const std::size_t word = ColumnOf(*sheet, "Баллы коммуникабельности, уровень");
  ASSERT_LT(word, sheet->headings.size());
  for (const auto& row : sheet->rows) {
    const bool yes = row[0].text == "Ким Олег Ильич";
    kmt::Answers answers;
    answers.fill(yes ? kmt::Answer::kYes : kmt::Answer::kNo);
    EXPECT_EQ(row[score].number, kmt::ScoreOf(answers)) << row[0].text;
    // The fixed ends stand beside the comparison with ScoreOf, which alone would follow a mistake
    // in the scoring itself.
    EXPECT_EQ(row[score].number, yes ? 32 : 0);
    EXPECT_EQ(row[word].type, psyexport::CellType::kText);
  }
  EXPECT_NE(sheet->rows[0][word].text, sheet->rows[1][word].text) << "the two ends of the scale";
}

}  // namespace

namespace {

// Crosses the band edges in single steps: -20 is still "низкий" and -19 already "ниже среднего",
// and 20 and 19 mirror this above. An edge value belongs to the band farther from zero.
TEST(SummaryWords, ZBandsAroundTheNorm) {
  const std::pair<int, const char*> cases[] = {
      {-30, "низкий"},       {-20, "низкий"}, {-19, "ниже среднего"}, {-10, "ниже среднего"},
      {-9, "средний"},       {0, "средний"},  {9, "средний"},         {10, "выше среднего"},
      {19, "выше среднего"}, {20, "высокий"}, {30, "высокий"},
  };
  for (const auto& [z, word] : cases) EXPECT_EQ(psyexport::ZWord(z), word) << z;
}

// High and low e and n make four quarters. A score of exactly 12 on either axis belongs to none of
// them, while 13 and 11, one step off, already give "сангвиник".
TEST(SummaryWords, TemperamentByQuarterAndOnTheAxes) {
  struct Case {
    int e, n;
    const char* word;
  };
  const Case cases[] = {{20, 20, "холерик"},         {4, 20, "меланхолик"},
                        {20, 4, "сангвиник"},        {4, 4, "флегматик"},
                        {13, 11, "сангвиник"},       {12, 20, "на границе типов"},
                        {20, 12, "на границе типов"}};
  for (const Case& c : cases)
    EXPECT_EQ(psyexport::TemperamentWord(c.e, c.n), c.word) << c.e << " " << c.n;
}

// Runs of quotes, spaces, dots and slashes shrink to one underscore and vanish at the ends, so
// "../../etc" leaves "etc". A hyphen inside a name stays, but a lone dot or hyphen gives
// "без_имени".
TEST(SummaryNames, GroupNamesAreSafeWords) {
  // Each "Я" takes two bytes in UTF-8, so the 64-byte cut leaves 32 whole letters and splits none.
  const std::string forty = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "Я";
    return s;
  }();
  const std::pair<std::string, std::string> cases[] = {
      {"7 «А»", "7_А"},
      {"../../etc", "etc"},
      {"\"x\"\ty/z", "x_y_z"},
      {".", "без_имени"},
      {"-", "без_имени"},
      {"10-Б класс", "10-Б_класс"},
      {forty, forty.substr(0, core::kSurnameBytes)},  // 80 bytes cut to a surname's 64
  };
  for (const auto& [group, part] : cases) {
    EXPECT_EQ(core::WordsPart(group), part) << group;
  }
}

}  // namespace
