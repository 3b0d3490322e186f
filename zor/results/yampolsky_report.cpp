#include "zor/results/yampolsky_report.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "core/banks/text_bank.h"
#include "platform/base/cp866.h"
#include "zor/results/report_output.h"
#include "zor/results/results_window.h"
#include "zor/results/yampolsky_results.h"
#include "zor/results/yampolsky_tables.h"
#include "zor/settings/settings.h"
#include "zor/ui/message_box.h"

namespace zor {

namespace {

enum class Ranking { kLevel1, kLevel2, kLevel3 };
enum class Bank { kHigh, kLow };

// A scale that may get a comment: the entry of a ranking, and the side of 0 its Z score must
// lie on.
struct Candidate {
  Ranking ranking;
  int entry;
  int sign;
  Bank bank;
};

// clang-format off
constexpr std::array<Candidate, 10> kCandidates = {{
    {Ranking::kLevel1, 10, +1, Bank::kHigh},  // highest of level 1
    {Ranking::kLevel1,  9, +1, Bank::kHigh},  // second highest of level 1
    {Ranking::kLevel1,  0, -1, Bank::kLow},   // lowest of level 1
    {Ranking::kLevel1,  1, -1, Bank::kLow},   // second lowest of level 1
    {Ranking::kLevel2,  9, +1, Bank::kHigh},  // highest of level 2
    {Ranking::kLevel2,  8, +1, Bank::kHigh},  // second highest of level 2
    {Ranking::kLevel2,  0, -1, Bank::kLow},   // lowest of level 2
    {Ranking::kLevel2,  1, -1, Bank::kLow},   // second lowest of level 2
    {Ranking::kLevel3,  3, +1, Bank::kHigh},  // highest of level 3
    {Ranking::kLevel3,  0, -1, Bank::kLow},   // lowest of level 3
}};
// clang-format on

int ScaleOf(const YampolskyResult& r, const Candidate& c) {
  switch (c.ranking) {
    case Ranking::kLevel1:
      return r.orderLevel1[c.entry];
    case Ranking::kLevel2:
      return r.orderLevel2[c.entry];
    case Ranking::kLevel3:
      break;
  }
  return r.orderLevel3[c.entry];
}

std::string Bar(int length) {
  return std::string(static_cast<std::size_t>(length), '\xB2');  // "▓"
}

void WriteStatisticsPage(ReportOutput& out, const YampolskyBlank& blank, const YampolskyResult& r) {
  WritePageHeader(out, 1, blank.fullName, blank.birthDate, blank.fillDate);
  WriteLine(out, "                    Характеристики ранжированные по процентам."_cp);
  WriteLine(out);
  WriteLine(out, "                      │ % ║     0     25    50    75   100 "_cp);
  for (int i = 24; i >= 0; --i) {
    int s = r.orderByPercent[i];
    int p = r.percents[s];
    WriteLine(out,
              FormatLine("%s│%3i║     "_cp, std::string(kYampolskyScaleTable[s].label).c_str(), p) +
                  Bar(std::abs(p / 4)));
  }
  WriteLine(out);
  WriteLine(out, "                    Характеристики ранжированные по Z оценке."_cp);
  WriteLine(out);
  WriteLine(out, "                      │ Z  ║     0       1.0       2.0       3.0       4.0"_cp);
  for (int i = 24; i >= 0; --i) {
    int s = r.orderByZ[i];
    int z = r.zScores[s];
    WriteLine(out, std::string(kYampolskyScaleTable[s].label) + "│"_cp.data() + ZText(z) +
                       "║     "_cp.data() + Bar(std::abs(z)));
  }
  WriteFormFeed(out);
}

}  // namespace

void AddYampolskyComments(const YampolskyResult& result, TextBank& high, TextBank& low, bool expert,
                          CommentLines& lines) {
  ReadIndex(high, static_cast<int>(kYampolskyScales));
  ReadIndex(low, static_cast<int>(kYampolskyScales));
  for (const Candidate& c : kCandidates) {
    int scale = ScaleOf(result, c);
    if (result.zScores[scale] * c.sign <= 0) {
      continue;
    }
    AddCommentLine(lines, {});
    if (expert) {
      AddCommentLine(lines, FormatLine("          %25.25s",
                                       std::string(kYampolskyScaleTable[scale].label).c_str()));
      AddCommentLine(lines, {});
    }
    AddCommentText(lines, c.bank == Bank::kHigh ? high : low, scale);
  }
}

int BuildYampolskyComments(const YampolskyResult& result, CommentLines& lines) {
  TextBank high;
  TextBank low;
  if (!OpenCommentBank(high, settings.tyaTextPath, kYampolskyHighBank,
                       "Ошибка при открытии файла текстов (TYACOMMH.MBT)."_cp)) {
    return 0;
  }
  if (!OpenCommentBank(low, settings.tyaTextPath, kYampolskyLowBank,
                       "Ошибка при открытии файла текстов (TYACOMML.MBT)."_cp)) {
    CloseTextBank(high);
    return 0;
  }
  SavedRect wait = OpenWaitBox(2, kPreparingText);
  AddYampolskyComments(result, high, low, IsExpert(), lines);
  CloseTextBank(high);
  CloseTextBank(low);
  CloseWaitBox(2, std::move(wait));
  return static_cast<int>(lines.size());
}

void WriteYampolskyReport(ReportOutput& out, const YampolskyBlank& blank,
                          const YampolskyResult& result, CommentLines& lines, bool expert) {
  int page = 1;
  if (expert) {
    WriteStatisticsPage(out, blank, result);
    page = 2;
  }
  auto header = [&blank](ReportOutput& o, int number) {
    WritePageHeader(o, number, blank.fullName, blank.birthDate, blank.fillDate);
  };
  WriteLine(out);
  header(out, page);
  WriteLine(out, kTextPageTitle);
  WriteLine(out);
  WriteCommentPages(out, lines, page, header);
}

void PrintYampolskyReport(const YampolskyBlank& blank, const YampolskyResult& result) {
  std::optional<ReportOutput> out =
      OpenReportOutput("tyaprn.txt", ReportTitle("Тест ЯМПОЛЬСКОГО"_cp, blank.fullName));
  if (!out) {
    return;
  }
  CommentLines lines;
  BuildYampolskyComments(result, lines);
  WriteYampolskyReport(*out, blank, result, lines, IsExpert());
  CloseReportOutput(std::move(*out));
}

}  // namespace zor
