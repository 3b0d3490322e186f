// The PDF reports of an export: one a live blank under a safe name, each holding what its text
// report holds, and the heading's settings of the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "banked_folder.h"
#include "core/reports/pdf_names.h"
#include "core/sittings/kmt_results.h"
#include "export_fixture.h"
#include "leary_fixture.h"
#include "luscher_fixture.h"
#include "pdf/report_pdf.h"
#include "pdf_tools.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "psyexport/export_run.h"
#include "psyexport/pdf_files.h"
#include "psyexport/pdf_writers.h"
#include "register_fixture.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "yampolsky_fixture.h"
#include "zor/settings/settings.h"

namespace {

namespace fs = std::filesystem;

// Runs of blanks as one blank, the ends trimmed.
std::string Collapsed(const std::string& text) {
  // A blank is added only after a non-blank, so leading blanks never enter and a run leaves one,
  // which the end of the function drops if it came last: " a \n b " gives "a b". The five blanks
  // are ASCII, so the bytes of a UTF-8 letter are never taken for one.
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\f' || c == '\t';
    if (!blank) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  // Starting with one empty line keeps back() valid from the first character. Empty text therefore
  // gives one empty line and "a\n" gives two; a '\r' stays at the end of its line for Collapsed to
  // drop.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n' || c == '\f') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// The order is whatever the directory iterator yields, so callers must not rely on it. A missing
// folder throws, which fails the test; the empty default prefix matches every entry.
std::vector<fs::path> Files(const std::string& folder, const std::string& prefix = "") {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) files.push_back(entry.path());
  }
  return files;
}

// Two results of the self-test: "иногда" to every question (16, the fourth band) and "да" to
// every one (32, the first).
std::vector<kmt::StoredResult> KmtResults() {
  // The third value is the day that the PDF's name shows, 20261201 becoming 2026-12-01. The names
  // are turned to CP866 before they are stored.
  kmt::StoredResult sometimes{
      pc::ToCp866("Кузнецова Мария Ильинична"), "20100215", "20261201", 'w', {}};
  sometimes.answers.fill(kmt::Answer::kSometimes);
  kmt::StoredResult yes{pc::ToCp866("Белов Ян"), "", "20261202", 'm', {}};
  yes.answers.fill(kmt::Answer::kYes);
  return {sometimes, yes};
}

// Works in a temporary folder with the banks and blanks of the export fixture, two self-test
// results and a psyexport.ini for the heading. The tests differ in the level they export at and in
// what they read back from "out".
class PdfExportTest : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_{"psyexport-pdf-"};

  void SetUp() override {
    export_fixture::WriteFolderWithBanks();
    for (const kmt::StoredResult& result : KmtResults()) {
      // A fatal failure here keeps the test body from running, so no test works on a folder with
      // half its results.
      ASSERT_EQ(kmt::AppendResult(kmt::kResultsFileName, result, {}, nullptr).result,
                zor::TableAppend::kStored);
    }
    // The two settings are written differently on purpose of coverage: UTF-8 with blanks around
    // the sign, then CP866 without them. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before an export reads it.
    std::ofstream("psyexport.ini") << "# the heading\norganisation = Гимназия № 2\n"
                                   << "psychologist=" << pc::ToCp866("Орлова Н. В.") << "\n";
  }

  // Turns off the tables and asks for both kinds of report, since the tests hold the PDFs against
  // the text reports of the same run. The expert level is the default, so the folder's own level
  // counts only where a test passes kOfFolder.
  static int Export(psyexport::ReportLevel level = psyexport::ReportLevel::kExpert) {
    psyexport::ExportOptions options;
    options.out = "out";
    options.csv = false;
    options.sav = false;
    options.reports = true;
    options.pdf = true;
    options.level = level;
    return psyexport::RunExport(options);
  }
};

TEST_F(PdfExportTest, EachPdfHoldsItsTextReport) {
  SKIP_WITHOUT("pdftotext");
  EXPECT_EQ(Export(), 0);
  for (const char* test : {"yampolsky", "leary", "luscher", "vt3", "kmt"}) {
    std::vector<std::string> pdfs;
    for (const fs::path& pdf : Files("out/pdf")) {
      // A day follows the test, or for a result without one the end of the name.
      const std::string name = pdf.filename().string();
      // A PDF's name starts with the respondent, so the test is looked for between hyphens:
      // "-vt3-" in "Иванов_П_П-vt3-2026-05-20.pdf", or "-vt3.pdf" at the end of
      // "Петрова_А_П-vt3.pdf".
      if (name.find(std::string("-") + test + "-") != std::string::npos ||
          name.ends_with(std::string("-") + test + ".pdf")) {
        pdfs.push_back(Collapsed(pdftools::Text(pdf.string())));
      }
    }
    const std::vector<fs::path> reports = Files("out/reports", test);
    // With no reports the loop below would check nothing and the test would pass.
    ASSERT_FALSE(reports.empty()) << test;
    EXPECT_EQ(pdfs.size(), reports.size()) << test;
    for (const fs::path& report : reports) {
      std::vector<std::string> lines;
      // The report's graphic control codes (vt3's arrows) show in the PDF as their glyphs.
      for (const std::string& line : Lines(testsupport::ReadFile(report))) {
        // Collapsing comes first, while a '\r' or tab is still a blank; afterwards it would reach
        // the glyph conversion as a control code. The trip through CP866 and back gives the
        // report's line the same form as the text taken from the PDF.
        const std::string shown = pc::GlyphsToUtf8(pc::ToCp866(Collapsed(line)));
        if (!shown.empty()) lines.push_back(shown);
      }
      // One of the test's PDFs holds every line, in the heading the psychologist.
      const auto holds = [&lines](const std::string& pdf) {
        // Each line is looked for on its own in the whole collapsed text, so neither the order of
        // the lines nor the places where the PDF breaks them is checked.
        for (const std::string& line : lines) {
          if (pdf.find(line) == std::string::npos) return false;
        }
        return pdf.find("Гимназия № 2") != std::string::npos &&
               pdf.find("Психолог: Орлова Н. В.") != std::string::npos;
      };
      // The two folders name their files differently, so a report is paired with its PDF by
      // content. The equal counts above guard against PDFs that are missing or left over.
      EXPECT_TRUE(std::any_of(pdfs.begin(), pdfs.end(), holds)) << report << " in no PDF";
    }
  }
}

TEST_F(PdfExportTest, NamesShowTheRespondentTestAndDay) {
  EXPECT_EQ(Export(), 0);
  std::set<std::string> names;
  for (const fs::path& pdf : Files("out/pdf")) names.insert(pdf.filename().string());
  // A sample of the folder: further PDFs do not fail the test. It covers a blank with a digit in
  // place of initials, a name in Ё, and a vt3 result without a day, whose name ends at the test.
  for (const char* name :
       {"Петрова_А_И-yampolsky-2026-12-13.pdf", "Зуев_О-yampolsky-2026-11-02.pdf",
        "Ёлкин_Ю_Ю-yampolsky-2000-01-01.pdf", "Зуев_7-luscher-2026-12-13.pdf",
        "Иванов_П_П-vt3-2026-05-20.pdf", "Петрова_А_П-vt3.pdf", "Сидоров_О_П-vt3-2027-01-02.pdf",
        "Кузнецова_М_И-kmt-2026-12-01.pdf", "Белов_Я-kmt-2026-12-02.pdf"}) {
    EXPECT_EQ(names.count(name), 1U) << name;
  }
}

// The reports' level is zor's setting of the folder unless the option names one; the text
// report and the PDF are at the same level: an expert's Lüscher report shows the code string.
TEST_F(PdfExportTest, LevelOfTheFolderOrTheOption) {
  SKIP_WITHOUT("pdftotext");
  using psyexport::ReportLevel;
  struct Case {
    std::uint8_t folder;  // zor's userLevel
    ReportLevel level;
    bool expert;
  };
  // The first two cases leave the level to the folder, the last two set the option against it in
  // both directions. An export that ignored either source would fail at least one case.
  constexpr Case kCases[] = {{0, ReportLevel::kOfFolder, false},
                             {1, ReportLevel::kOfFolder, true},
                             {0, ReportLevel::kExpert, true},
                             {1, ReportLevel::kOrdinary, false}};
  for (const Case& c : kCases) {
    // Reports of the case before would otherwise be read again, at the wrong level.
    fs::remove_all("out");
    // The level is set in the global settings and then saved, so the folder holds it before Export
    // runs.
    zor::settings.userLevel = c.folder;
    zor::SaveSettings();
    EXPECT_EQ(Export(c.level), 0);
    const std::vector<fs::path> reports = Files("out/reports", "luscher-");
    ASSERT_FALSE(reports.empty());
    for (const fs::path& report : reports) {
      // Comparing with c.expert checks both ways: the line must be there for an expert and must be
      // absent for an ordinary user.
      EXPECT_EQ(testsupport::ReadFile(report).find("Строка кода выбора") != std::string::npos,
                c.expert)
          << report << " at " << int{c.folder};
    }
    std::size_t pdfs = 0;
    for (const fs::path& pdf : Files("out/pdf")) {
      if (pdf.filename().string().find("-luscher-") == std::string::npos) continue;
      ++pdfs;
      EXPECT_EQ(pdftools::Text(pdf.string()).find("Строка кода выбора") != std::string::npos,
                c.expert)
          << pdf;
    }
    // Shows that the loop above did meet the Lüscher PDFs; had the name pattern matched none, its
    // checks would have passed unseen.
    EXPECT_EQ(pdfs, reports.size());
  }
}

// The chart of an exported result stands for its own scores: the vt3 point of each respondent
// in its temperament, the self-test's point and its band.
TEST_F(PdfExportTest, ChartsShowTheResultsScores) {
  SKIP_WITHOUT("pdftoppm");
  EXPECT_EQ(Export(), 0);
  struct Case {
    const char* file;
    pdf::Chart chart;
    pdf::Spot point;
  };
  // The scores the exported results must come to, in the order of kCases below. The 16 and 32 are
  // those of KmtResults: "иногда" throughout and "да" throughout.
  const pdf::Vt3Chart vt3s[] = {{13, 18, 5, 1}, {13, 13, 5, 1}, {20, 7, 1, 1}};
  const pdf::KmtChart kmts[] = {{16}, {32}};
  // The spot comes from the same layout functions that the pdf module offers, so the test checks
  // that the drawn point follows the scores, not that the layout itself is right.
  const auto vt3Point = [](const pdf::Vt3Chart& c) {
    return pdf::Vt3Spot(pdf::FirstChartBox(c), c.extraversion, c.neuroticism);
  };
  const auto kmtPoint = [](const pdf::KmtChart& c) {
    return pdf::KmtSpot(pdf::FirstChartBox(c), c.score);
  };
  const Case kCases[] = {
      {"Иванов_П_П-vt3-2026-05-20.pdf", vt3s[0], vt3Point(vt3s[0])},
      {"Петрова_А_П-vt3.pdf", vt3s[1], vt3Point(vt3s[1])},
      {"Сидоров_О_П-vt3-2027-01-02.pdf", vt3s[2], vt3Point(vt3s[2])},
      {"Кузнецова_М_И-kmt-2026-12-01.pdf", kmts[0], kmtPoint(kmts[0])},
      {"Белов_Я-kmt-2026-12-02.pdf", kmts[1], kmtPoint(kmts[1])},
  };
  for (const Case& c : kCases) {
    const pdftools::Picture page("out/pdf/" + std::string(c.file), 1, "page");
    ASSERT_TRUE(page.Read()) << c.file;
    const pdf::Colour seen = page.At(c.point.x, c.point.y);
    // The page is a rendered picture, so the colour is compared with a tolerance.
    EXPECT_TRUE(pdftools::Near(seen, pdf::kPointColour)) << c.file << ": " << pdftools::Show(seen);
  }
  // The self-test's own band is the one in colour.
  for (int i = 0; i < 2; ++i) {
    // The self-test's cases stand at indexes 3 and 4, after the three of vt3; a case put in before
    // them shifts this offset.
    const pdftools::Picture page("out/pdf/" + std::string(kCases[3 + i].file), 1, "page");
    ASSERT_TRUE(page.Read());
    const pdf::Box box = pdf::FirstChartBox(kmts[i]);
    for (int band = 0; band < 6; ++band) {
      const pdf::Box b = pdf::KmtBand(box, band);
      // Bands count from 0: the score 16 of the first result falls into band 3, the 32 of the
      // second into band 0.
      const bool own = band == (i == 0 ? 3 : 0);
      // One spot is sampled in each band, at half its width and 4 units inside its y + h edge.
      // Comparing with `own` also requires the other five bands not to be in that colour.
      EXPECT_EQ(pdftools::Near(page.At(b.x + b.w / 2, b.y + b.h - 4), pdf::kBandColour), own)
          << kCases[3 + i].file << " band " << band;
    }
  }
}

// A sitting's PDF holds its blanks' reports in the order of the battery, under the register's
// name and the day of its first blank; a sitting whose other blank is gone holds the one left.
TEST_F(PdfExportTest, OnePdfPerSittingWithItsTestsInOrder) {
  SKIP_WITHOUT("pdftotext");
  // The register's folder is written over the one SetUp made and before the export, which takes
  // the sittings from it.
  register_fixture::WriteRegisterFolder(".");
  EXPECT_EQ(Export(), 0);
  const std::string a = "out/pdf/Петрова_А_И-сеанс-2026-03-04.pdf";
  const std::string b = "out/pdf/Орлова_М-сеанс-2026-04-01.pdf";
  ASSERT_TRUE(fs::exists(a));
  ASSERT_TRUE(fs::exists(b));
  const std::string text = pdftools::Text(a);
  std::size_t at = 0;
  for (const char* test : {"Тест Ямпольского", "Тест Лири", "Тест Лири", "Тест Айзенка",
                           "Тест Ямпольского", "Тест на коммуникабельность"}) {
    // The search goes on from the last heading found, which proves the order. The leading line
    // break ties the match to the start of a line, so a mention of the test inside a sentence does
    // not count.
    at = text.find(std::string("\n") + test, at);
    ASSERT_NE(at, std::string::npos) << test;
    // Steps past the heading just found; otherwise the second "Тест Лири" would match the first
    // one again.
    ++at;
  }
  EXPECT_EQ(text.find("Тест Люшера"), std::string::npos);
  EXPECT_NE(text.find("Группа: 7Б"), std::string::npos);
  // Its pages are those of its six reports, numbered through.
  int pages = 0;
  for (const char* name :
       {"Петрова_А_И-yampolsky-2026-12-13.pdf", "Ёлкин_Ю_Ю-yampolsky-2000-01-01.pdf",
        "Сидорова_Е_А-leary-2026-12-13.pdf", "Иванов_И_И-leary-2026-12-13.pdf",
        "Иванов_П_П-vt3-2026-05-20.pdf", "Петрова_А_И-kmt-2026-12-13.pdf"}) {
    ASSERT_TRUE(fs::exists("out/pdf/" + std::string(name))) << name;
    // The sum equals the sitting's page count only if each report starts on a page of its own and
    // none is left out or added.
    pages += pdftools::Pages("out/pdf/" + std::string(name));
  }
  EXPECT_EQ(pdftools::Pages(a), pages);
  // One blank is left in this sitting, so its PDF is as long as that blank's own.
  EXPECT_EQ(pdftools::Pages(b), pdftools::Pages("out/pdf/Орлова_М-luscher-2026-12-13.pdf"));
  // A sitting's blank names its respondent's group in its own PDF as well.
  EXPECT_NE(pdftools::Text("out/pdf/Петрова_А_И-yampolsky-2026-12-13.pdf").find("Группа: 7Б"),
            std::string::npos);
  // If the numbering began again with each report, no page would carry the whole file's number and
  // total together.
  const std::string last = "Страница " + std::to_string(pdftools::Pages(a)) + " из " +
                           std::to_string(pdftools::Pages(a));
  EXPECT_NE(text.find(last), std::string::npos) << last;
  const std::string other = pdftools::Text(b);
  EXPECT_NE(other.find("Тест Люшера"), std::string::npos);
  EXPECT_EQ(other.find("Тест Ямпольского"), std::string::npos);
}

TEST(PdfNames, HardNamesGiveSafeDistinctNames) {
  struct Case {
    std::string fullName;
    std::string file;
  };
  // "Щ" takes two bytes in UTF-8, so this surname is 80 bytes long and must be cut to
  // kSurnameBytes.
  const std::string forty = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "Щ";
    return s;
  }();
  // The order matters, because the names share one `taken` set: the second "Иванов Иван Иванович"
  // gets -2 and "Иванов И.И.", which shortens to the same name, gets -3. A name is a surname and
  // at most two initials, and other characters part the words: "О'Нил \"Джон\" Пол" gives О, Н and
  // Д, and the fourth word is dropped. Where no word is left the name is "без_имени".
  const Case kCases[] = {
      {"Иванов Иван Иванович", "Иванов_И_И-leary-2025-03-14.pdf"},
      {"Иванов Иван Иванович", "Иванов_И_И-leary-2025-03-14-2.pdf"},
      {"  иванов   иван иванович ", "иванов_и_и-leary-2025-03-14.pdf"},
      {"Иванов И.И.", "Иванов_И_И-leary-2025-03-14-3.pdf"},
      {"О'Нил \"Джон\" Пол", "О_Н_Д-leary-2025-03-14.pdf"},
      {"../../etc/passwd", "etc_p-leary-2025-03-14.pdf"},
      {".hidden", "hidden-leary-2025-03-14.pdf"},
      {"Ким\x01\x1b[2J\tОлег", "Ким_2_О-leary-2025-03-14.pdf"},
      {"Салтыков-Щедрин Михаил", "Салтыков-Щедрин_М-leary-2025-03-14.pdf"},
      {"- -- Петров", "Петров-leary-2025-03-14.pdf"},
      {"\"/\\.", "без_имени-leary-2025-03-14.pdf"},
      {"", "без_имени-leary-2025-03-14-2.pdf"},
      {forty + " Анна", forty.substr(0, core::kSurnameBytes) + "_А-leary-2025-03-14.pdf"},
  };
  std::set<std::string> taken;
  for (const Case& c : kCases) {
    const std::string name = core::PdfFileName(c.fullName, "leary", "2025-03-14", taken);
    EXPECT_EQ(name, c.file) << c.fullName;
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_NE(name[0], '.');
    EXPECT_LE(name.size(), 120U);
    // char may be signed, and the bytes of Cyrillic letters would then be negative; the cast keeps
    // them from being misjudged as codes.
    for (char b : name) EXPECT_FALSE(pc::IsControlCode(static_cast<unsigned char>(b))) << name;
  }
  // PdfFileName adds each name it gives to the set, so a size equal to the number of cases means
  // no two names were alike.
  EXPECT_EQ(taken.size(), std::size(kCases));
  // Without a day its hyphen goes too.
  EXPECT_EQ(core::PdfFileName("Ким", "vt3", "", taken), "Ким-vt3.pdf");
}

// The writers make every PDF queued, on several threads, and tell the failures in the order
// the PDFs were queued, whichever thread failed first.
TEST(PdfWriters, EveryPdfWrittenAndTheFailuresInOrder) {
  testsupport::TempFolder folder("psy-writers-");
  psyexport::PdfWriters writers;
  psyexport::StartPdfWriters(writers, 4);
  const pdf::PdfReport report{{"", "", "Проба", "", "Тест", ""}, pdf::KmtChart{7}, "\r\nтекст\f"};
  std::vector<std::string> expected;
  for (int i = 0; i < 24; ++i) {
    // Numbers 1, 4, 7 and so on to 22 fail, 8 of the 24, spread among the good ones so that
    // failures fall to different threads. Their path leads into a folder that does not exist.
    const bool fails = i % 3 == 1;
    const std::string path = folder.Prefix() + (fails ? "нет/" : "") + std::to_string(i) + ".pdf";
    // Just the start of the message is kept, since the reason after the colon comes from the
    // system.
    if (fails) expected.push_back("не записать " + path + ": ");
    psyexport::QueuePdf(writers, {{report}, "проба", path, 0});
  }
  // Finishing must come before the files are looked for: until then PDFs may still be in the queue
  // or half written.
  const std::vector<std::string> failures = psyexport::FinishPdfWriters(writers);
  // The loop indexes `expected` by the failures, so a differing count has to stop the test here.
  ASSERT_EQ(failures.size(), expected.size());
  for (std::size_t i = 0; i < failures.size(); ++i) {
    EXPECT_TRUE(failures[i].starts_with(expected[i])) << failures[i];
  }
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(fs::exists(folder.Prefix() + std::to_string(i) + ".pdf"), i % 3 != 1) << i;
  }
}

TEST(PdfSettings, HeadingFromTheWorkingFolder) {
  struct Case {
    std::string file, organisation, psychologist;
  };
  // In turn: no file at all, blanks around the sign, lines commented out with ';' or '#' beside an
  // unknown key, CP866 with a Windows line end, and a control code inside a value, which becomes a
  // blank.
  const Case kCases[] = {
      {"", "", ""},
      {"organisation=Лицей\npsychologist = Иванова\n", "Лицей", "Иванова"},
      {"; organisation=Нет\n#psychologist=Нет\nother=1\n", "", ""},
      {"organisation=" + pc::ToCp866("Школа") + "\r\n", "Школа", ""},
      {"psychologist=А\x07Б\n", "", "А Б"},
  };
  for (const Case& c : kCases) {
    // A folder for each case, so that the settings of one are not found by the next.
    testsupport::TempFolder folder("psy-ini-");
    // An empty text writes no file, so the first case is a missing psyexport.ini rather than an
    // empty one.
    if (!c.file.empty()) std::ofstream(folder.Prefix() + "psyexport.ini") << c.file;
    const psyexport::PdfRun run = psyexport::ReadPdfSettings(folder.path.string());
    EXPECT_EQ(run.organisation, c.organisation) << c.file;
    EXPECT_EQ(run.psychologist, c.psychologist) << c.file;
  }
}

}  // namespace
