/*
 * Writes the text of one self-test score: title, name, dates, the score with its band, then the
 * band's own lines. BandOf picks the band, and both the printed range and the closing text come
 * from that one entry, so they agree. The form feed is left to the caller.
 */
#include "core/reports/kmt_report.h"

#include <string_view>

#include "platform/base/cp866.h"

namespace kmt {

namespace {

// YYYYMMDD as DD.MM.YY, as zor's reports show their dates; blanks for a date not given.
std::string ShownDate(const std::string& date) {
  // Only eight characters can be cut up: "20240315" gives "15.03.24". The blanks are as wide as a
  // date.
  if (date.size() != 8) return "        ";
  return date.substr(6, 2) + "." + date.substr(4, 2) + "." + date.substr(2, 2);
}

}  // namespace

int BandNumber(CommScore score) {
  // Works only while BandOf returns a reference into kResultBands itself; the first entry gives 0
  // + 1 = 1.
  return static_cast<int>(&BandOf(score) - kResultBands.data()) + 1;
}

void WriteKmtReport(zor::ReportStream& out, const ReportFacts& facts) {
  const ResultBand& band = BandOf(facts.score);
  zor::WriteLine(out, "                 Тест на коммуникабельность."_cp);
  zor::WriteLine(out);
  zor::WriteLine(out,
                 zor::FormatLine("       Фамилия Имя Отчество : %s"_cp, facts.fullName.c_str()));
  zor::WriteLine(
      out, zor::FormatLine("    День рождения : %s   Дата теста : %s"_cp,
                           ShownDate(facts.birthDate).c_str(), ShownDate(facts.fillDate).c_str()));
  zor::WriteLine(out);
  zor::WriteLine(out, zor::FormatLine("    Баллы : %d из 32, полоса %d из %d (%d-%d баллов)"_cp,
                                      facts.score, BandNumber(facts.score),
                                      static_cast<int>(kResultBands.size()), band.low, band.high));
  zor::WriteLine(out);
  for (std::string_view line : band.box.inner) {
    // Blank rows of the box are left out, and the others lose their trailing blanks.
    if (line.empty() || line.find_first_not_of(' ') == std::string_view::npos) continue;
    zor::WriteLine(out, "  " + std::string(line.substr(0, line.find_last_not_of(' ') + 1)));
  }
}

}  // namespace kmt
