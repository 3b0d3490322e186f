/*
 * Builds the interpretation of a colour choice and prints it. AddLuscherComments turns the choice
 * into one text number per pair and fills the list with five blocks; WriteLuscherReport then pages
 * that list out and empties it, so it has to be filled again for another report. The expert flag
 * is given to each of the two separately, adding headings in the first and the code string in the
 * second.
 */
#include "core/reports/luscher_report.h"

#include <array>
#include <cstddef>
#include <string>

#include "core/scoring/luscher_scoring.h"
#include "platform/base/cp866.h"

namespace zor {

namespace {

constexpr int kBankTexts = 281;  // 0-279 the interpretations, 280 the instruction

struct Heading {
  std::string_view line1, line2;
};

// The headings of the five blocks, in the order of LuscherTextNumbers.
constexpr std::array<Heading, kLuscherPairs> kHeadings = {{
    {"      Желаемые цели (или поведение, продиктованное               "_cp,
     "                желаемыми целями).                               "_cp},
    {"         Существующее положение вещей; поведение,                "_cp,
     "          уместное при данном положении вещей.                   "_cp},
    {"         Сдерживаемые свойства, или поведение,                   "_cp,
     "         неуместное при данном положении вещей.                  "_cp},
    {"          Отрицаемые или подавляемые свойства,                   "_cp,
     "              или несущие тревогу свойства.                      "_cp},
    {"                Актуальные  проблемы.                            "_cp,
     "                                                                 "_cp},
}};

}  // namespace

void AddLuscherComments(const LuscherBlank& blank, TextBank& bank, bool expert,
                        CommentLines& lines) {
  const std::array<int, kLuscherPairs> texts = LuscherTextNumbers(blank);
  ReadIndex(bank, kBankTexts);
  // Headings and text numbers are matched by index, so their order must stay the same.
  for (std::size_t i = 0; i < kHeadings.size(); ++i) {
    AddCommentLine(lines, "");
    if (expert) {
      AddCommentLine(lines, std::string(kHeadings[i].line1));
      AddCommentLine(lines, std::string(kHeadings[i].line2));
      AddCommentLine(lines, "");
    }
    // A negative number means there is no text for the pair; its empty line and an expert's
    // heading stay, so the later blocks keep their places.
    if (texts[i] >= 0) {
      AddCommentText(lines, bank, texts[i]);
    }
  }
}

void WriteLuscherReport(ReportStream& out, const LuscherBlank& blank, CommentLines& lines,
                        bool expert) {
  int page = 1;
  // One header serves the first page and the continuation pages. It holds the blank by reference,
  // which is enough as it is used only during this call.
  auto header = [&blank](ReportStream& o, int number) {
    WritePageHeader(o, number, blank.fullName, blank.birthDate, blank.fillDate);
  };
  header(out, page);
  if (expert) {
    // Stands on the first page only and is not counted among the comment lines that fill a page.
    WriteLine(out, FormatLine("    Строка кода выбора : %s"_cp, FormatChoiceCode(blank).c_str()));
    WriteLine(out);
  }
  WriteLine(out, kTextPageTitle);
  WriteLine(out);
  WriteCommentPages(out, lines, page, header);
}

}  // namespace zor
