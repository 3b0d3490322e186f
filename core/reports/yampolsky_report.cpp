/*
 * Turns a scored Yampolsky result into comment text and prints the paged report. A fixed list of
 * candidate scales is checked against the Z scores, and each one on the required side of 0 adds
 * its text from one of two banks to the caller's lines. The report prints those lines, so
 * AddYampolskyComments has to run before WriteYampolskyReport. Both take the expert flag, which
 * puts scale labels above the comments and a page of ranked bars in front of the text.
 */
#include "core/reports/yampolsky_report.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/scoring/yampolsky_tables.h"
#include "platform/base/cp866.h"

namespace zor {

namespace {

enum class Ranking { kLevel1, kLevel2, kLevel3 };
enum class Bank { kHigh, kLow };

// A scale that may get a comment: the entry of a ranking, and the side of 0 its Z score must
// lie on.
struct Candidate {
  Ranking ranking;
  // Index into the ranking's order array, which runs from the lowest scale up. ScaleOf does not
  // check it, so it must fit the level.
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

void WriteStatisticsPage(ReportStream& out, const YampolskyBlank& blank, const YampolskyResult& r) {
  WritePageHeader(out, 1, blank.fullName, blank.birthDate, blank.fillDate);
  WriteLine(out, "                    Характеристики ранжированные по процентам."_cp);
  WriteLine(out);
  WriteLine(out, "                      │ % ║     0     25    50    75   100 "_cp);
  for (int i = 24; i >= 0; --i) {
    int s = r.orderByPercent[i];
    int p = r.percents[s];
    // The label is a view, so it is copied into a string to give %s its closing null. One mark
    // stands for 4 percent, rounded down: 50 gives 12.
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
    // One mark per tenth: a Z of -1.2, held as -12, draws 12 marks, and only ZText shows the sign.
    WriteLine(out, std::string(kYampolskyScaleTable[s].label) + "│"_cp.data() + ZText(z) +
                       "║     "_cp.data() + Bar(std::abs(z)));
  }
  WriteFormFeed(out);
}

}  // namespace

std::string ZText(int z) {
  char text[16];
  // The sign is taken from z itself, as -5 / 10 is 0 and would lose it; -5 gives "-0.5".
  std::snprintf(text, sizeof text, "%c%1u.%1u", z < 0 ? '-' : ' ',
                static_cast<unsigned>(std::abs(z / 10)), static_cast<unsigned>(std::abs(z % 10)));
  return text;
}

void AddYampolskyComments(const YampolskyResult& result, TextBank& high, TextBank& low, bool expert,
                          CommentLines& lines) {
  ReadIndex(high, static_cast<int>(kYampolskyScales));
  ReadIndex(low, static_cast<int>(kYampolskyScales));
  for (const Candidate& c : kCandidates) {
    int scale = ScaleOf(result, c);
    // A Z of 0 fails for either sign. A level's lowest scale at +3 gives 3 * -1 = -3 and is
    // skipped too.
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

void WriteYampolskyReport(ReportStream& out, const YampolskyBlank& blank,
                          const YampolskyResult& result, CommentLines& lines, bool expert) {
  // The statistics page is number 1, so the text pages begin at 2 behind it and at 1 without it.
  int page = 1;
  if (expert) {
    WriteStatisticsPage(out, blank, result);
    page = 2;
  }
  auto header = [&blank](ReportStream& o, int number) {
    WritePageHeader(o, number, blank.fullName, blank.birthDate, blank.fillDate);
  };
  WriteLine(out);
  header(out, page);
  WriteLine(out, kTextPageTitle);
  WriteLine(out);
  WriteCommentPages(out, lines, page, header);
}

}  // namespace zor
