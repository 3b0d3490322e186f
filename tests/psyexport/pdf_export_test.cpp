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
#include "export_fixture.h"
#include "leary_fixture.h"
#include "luscher_fixture.h"
#include "pdf_tools.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "psyexport/export_run.h"
#include "psyexport/pdf_files.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "yampolsky_fixture.h"
#include "zor/settings/settings.h"

namespace {

namespace fs = std::filesystem;

// Runs of blanks as one blank, the ends trimmed.
std::string Collapsed(const std::string& text) {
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

std::vector<fs::path> Files(const std::string& folder, const std::string& prefix = "") {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) files.push_back(entry.path());
  }
  return files;
}

class PdfExportTest : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_{"psyexport-pdf-"};

  void SetUp() override {
    export_fixture::WriteFolderWithBanks();
    std::ofstream("psyexport.ini") << "# the heading\norganisation = Гимназия № 2\n"
                                   << "psychologist=" << pc::ToCp866("Орлова Н. В.") << "\n";
  }

  static int Export() {
    psyexport::ExportOptions options;
    options.out = "out";
    options.csv = false;
    options.sav = false;
    options.reports = true;
    options.pdf = true;
    return psyexport::RunExport(options);
  }
};

TEST_F(PdfExportTest, EachPdfHoldsItsTextReport) {
  SKIP_WITHOUT("pdftotext");
  EXPECT_EQ(Export(), 0);
  for (const char* test : {"yampolsky", "leary", "luscher"}) {
    std::vector<std::string> pdfs;
    for (const fs::path& pdf : Files("out/pdf")) {
      if (pdf.filename().string().find(std::string("-") + test + "-") != std::string::npos) {
        pdfs.push_back(Collapsed(pdftools::Text(pdf.string())));
      }
    }
    const std::vector<fs::path> reports = Files("out/reports", test);
    ASSERT_FALSE(reports.empty()) << test;
    EXPECT_EQ(pdfs.size(), reports.size()) << test;
    for (const fs::path& report : reports) {
      std::vector<std::string> lines;
      for (const std::string& line : Lines(testsupport::ReadFile(report))) {
        if (!Collapsed(line).empty()) lines.push_back(Collapsed(line));
      }
      // One of the test's PDFs holds every line, in the heading the psychologist.
      const auto holds = [&lines](const std::string& pdf) {
        for (const std::string& line : lines) {
          if (pdf.find(line) == std::string::npos) return false;
        }
        return pdf.find("Гимназия № 2") != std::string::npos &&
               pdf.find("Психолог: Орлова Н. В.") != std::string::npos;
      };
      EXPECT_TRUE(std::any_of(pdfs.begin(), pdfs.end(), holds)) << report << " in no PDF";
    }
  }
}

TEST_F(PdfExportTest, NamesShowTheRespondentTestAndDay) {
  EXPECT_EQ(Export(), 0);
  std::set<std::string> names;
  for (const fs::path& pdf : Files("out/pdf")) names.insert(pdf.filename().string());
  for (const char* name :
       {"Петрова_А_И-yampolsky-2026-12-13.pdf", "Зуев_О-yampolsky-2026-11-02.pdf",
        "Ёлкин_Ю_Ю-yampolsky-2000-01-01.pdf", "Зуев_7-luscher-2026-12-13.pdf"}) {
    EXPECT_EQ(names.count(name), 1U) << name;
  }
}

TEST(PdfNames, HardNamesGiveSafeDistinctNames) {
  struct Case {
    std::string fullName;
    std::string file;
  };
  const std::string forty = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "Щ";
    return s;
  }();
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
    for (char b : name) EXPECT_FALSE(pc::IsControlCode(static_cast<unsigned char>(b))) << name;
  }
  EXPECT_EQ(taken.size(), std::size(kCases));
  EXPECT_EQ(core::PdfFileName("Ким", "vt3", "", taken), "Ким-vt3.pdf");
}

TEST(PdfSettings, HeadingFromTheWorkingFolder) {
  struct Case {
    std::string file, organisation, psychologist;
  };
  const Case kCases[] = {
      {"", "", ""},
      {"organisation=Лицей\npsychologist = Иванова\n", "Лицей", "Иванова"},
      {"; organisation=Нет\n#psychologist=Нет\nother=1\n", "", ""},
      {"organisation=" + pc::ToCp866("Школа") + "\r\n", "Школа", ""},
      {"psychologist=А\x07Б\n", "", "А Б"},
  };
  for (const Case& c : kCases) {
    testsupport::TempFolder folder("psy-ini-");
    if (!c.file.empty()) std::ofstream(folder.Prefix() + "psyexport.ini") << c.file;
    const psyexport::PdfRun run = psyexport::ReadPdfSettings(folder.path.string());
    EXPECT_EQ(run.organisation, c.organisation) << c.file;
    EXPECT_EQ(run.psychologist, c.psychologist) << c.file;
  }
}

}  // namespace
