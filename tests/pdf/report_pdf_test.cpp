// A report's PDF read back: its words with the Cyrillic intact, its fonts embedded, its pages.
#include "pdf/report_pdf.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf_tools.h"
#include "platform/base/cp866.h"
#include "tests/support/temp_folder.h"

namespace {

// A text report of `pages` pages of `lines` lines each, CP866 as written to a file.
std::string TextReport(int pages, int lines) {
  // The report opens with an empty line before the first page. With pages at 0 this is the whole
  // text, and the PDF then has no page besides the one for the chart.
  std::string text = "\r\n";
  for (int p = 1; p <= pages; ++p) {
    for (int l = 1; l <= lines; ++l) {
      text += pc::ToCp866("Страница " + std::to_string(p) + ", строка " + std::to_string(l) +
                          ": Ёлка съешь щавель") +
              "\r\n";
    }
    // A form feed closes each page, the last one included; it must not add an empty page to the
    // PDF.
    text += "\f";
  }
  return text;
}

// Makes a report with all heading fields filled and returns the path of the saved PDF. The folder
// belongs to the caller and has to exist for as long as the path is read.
std::string Written(const testsupport::TempFolder& folder, const std::string& text,
                    const pdf::Chart& chart = {}) {
  std::string bytes;
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(pdf::MakeReportPdf({"Школа № 5 «Радуга»", "Петрова А. Б.", "Иванов Иван Иванович",
                                  "7 «Б»", "Тест Айзенка", "2025-03-14"},
                                 chart, text, bytes));
  std::string path = folder.Prefix() + "report.pdf";
  pdftools::Save(path, bytes);
  return path;
}

TEST(ReportPdf, HeadingAndTextAreWords) {
  SKIP_WITHOUT("pdftotext");
  testsupport::TempFolder folder("psy-pdf-");
  // Two text pages follow the chart's page, hence "из 3" in the page numbers looked for below.
  const std::string text = pdftools::Text(Written(folder, TextReport(2, 3)));
  for (const char* words :
       {"Школа № 5 «Радуга»", "Психолог: Петрова А. Б.", "Респондент: Иванов Иван Иванович",
        "Группа: 7 «Б»", "Тест Айзенка", "Дата: 2025-03-14",
        "Страница 2, строка 3: Ёлка съешь щавель", "Страница 1 из 3", "Страница 3 из 3"}) {
    EXPECT_NE(text.find(words), std::string::npos) << words << " not in:\n" << text;
  }
}

TEST(ReportPdf, EmptyHeadingFieldsAreLeftOut) {
  SKIP_WITHOUT("pdftotext");
  testsupport::TempFolder folder("psy-pdf-");
  std::string bytes;
  ASSERT_TRUE(pdf::MakeReportPdf({"", "", "Сидоров", "", "Тест", ""}, {}, "", bytes));
  pdftools::Save(folder.Prefix() + "r.pdf", bytes);
  const std::string text = pdftools::Text(folder.Prefix() + "r.pdf");
  EXPECT_NE(text.find("Респондент: Сидоров"), std::string::npos) << text;
  // The label has to go together with its empty value, so the labels themselves are searched for.
  for (const char* absent : {"Психолог", "Группа", "Дата"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in:\n" << text;
  }
}

TEST(ReportPdf, FontsAreEmbedded) {
  SKIP_WITHOUT("pdffonts");
  testsupport::TempFolder folder("psy-pdf-");
  const std::string fonts =
      pdftools::Output("pdffonts '" + Written(folder, TextReport(1, 2), pdf::LearyChart{}) + "'");
  int listed = 0;
  bool mono = false;
  // The table of fonts starts after the dashed line. If there is none, find gives npos, the loop
  // is skipped and the count of fonts below fails.
  std::size_t at = fonts.find('\n', fonts.find("----"));
  while (at != std::string::npos && at + 1 < fonts.size()) {
    const std::size_t end = fonts.find('\n', at + 1);
    // On a last row without a newline, end is npos; substr then takes the rest of the text, and
    // the loop stops.
    const std::string row = fonts.substr(at + 1, end - at - 1);
    ++listed;
    mono = mono || row.find("DejaVuSansMono") != std::string::npos;
    EXPECT_NE(row.find("DejaVu"), std::string::npos) << row;
    // The columns after the type: emb sub uni, each "yes".
    EXPECT_NE(row.find("yes yes yes"), std::string::npos) << "not embedded: " << row;
    at = end;
  }
  // At least the monospaced font and one other.
  EXPECT_GE(listed, 2) << fonts;
  EXPECT_TRUE(mono) << fonts;
}

TEST(ReportPdf, PagesFollowTheTextReport) {
  SKIP_WITHOUT("pdfinfo");
  struct Case {
    int pages, lines, pdfPages;
  };
  // The first page holds the chart; a text page longer than a PDF page goes on over two.
  constexpr Case kCases[] = {{0, 0, 1}, {1, 10, 2}, {3, 59, 4}, {2, 120, 5}};
  // 59 lines still fit on one PDF page, so three text pages give 1 + 3 = 4. Pages of 120 lines
  // take two each, so two of them give 1 + 2 * 2 = 5.
  for (const Case& c : kCases) {
    testsupport::TempFolder folder("psy-pdf-");
    EXPECT_EQ(pdftools::Pages(Written(folder, TextReport(c.pages, c.lines))), c.pdfPages)
        << c.pages << " pages of " << c.lines << " lines";
  }
}

}  // namespace
