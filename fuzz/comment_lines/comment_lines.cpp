// A comment bank as a user may hand it over, damaged in any way, as the bank of each test: the
// interpretation text of a few results built from it, for the respondent and for the expert,
// each line within the text screen, and some of them paged through in it.
#include "zor/results/comment_lines.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "core/banks/bank_format.h"
#include "core/records/blank_records.h"
#include "core/scoring/luscher_scoring.h"
#include "core/scoring/yampolsky_scoring.h"
#include "fuzz/harness_support.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"
#include "zor/results/leary_results.h"
#include "zor/results/luscher_results.h"
#include "zor/results/yampolsky_report.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace {

using fuzz::Check;

constexpr const char* kBanks[] = {"luscomm.mbt", "lyrcomm.mbt", "tyacommh.mbt", "tyacomml.mbt"};

void CheckLines(const zor::CommentLines& lines) {
  Check(lines.size() <= zor::kMaxCommentLines, "more comment lines than the list holds");
  for (const std::string& line : lines) {
    Check(line.size() <= zor::kCommentChars, "a comment line wider than the text screen");
  }
}

// The text screen paged down and up, then left with Esc.
void Show(const zor::CommentLines& lines) {
  headless::Install(headless::Script().Keys({pc::key::kPgDn, pc::key::kDown, pc::key::kPgDn,
                                             pc::key::kPgUp, pc::key::kUp, pc::key::kEsc}));
  static constexpr pc::KeyCode kExit[] = {pc::key::kEsc};
  zor::ShowCommentText(lines, kExit);
}

// Every list is checked; a few, one of each test and both ends of the Leary octants, are shown.
void BuildAndShow(bool show) {
  for (const char* order : {"01234567", "76543210"}) {
    zor::LuscherBlank blank;
    std::memcpy(blank.cardOrder, order, zor::kLuscherCards);
    zor::CommentLines lines;
    zor::BuildLuscherComments(blank, lines);
    CheckLines(lines);
    if (show && order[0] == '0') {
      Show(lines);
    }
  }
  for (int octant = 0; octant < 8; ++octant) {
    zor::CommentLines lines;
    zor::BuildLearyComments(octant, lines);
    CheckLines(lines);
    if (show && (octant == 0 || octant == 7)) {
      Show(lines);
    }
  }
  for (char answer : {'+', '-'}) {
    zor::YampolskyBlank blank;
    std::memset(blank.answers, answer, zor::kYampolskyQuestions);
    zor::CommentLines lines;
    zor::BuildYampolskyComments(zor::ComputeYampolskyResult(blank), lines);
    CheckLines(lines);
    if (show) {
      Show(lines);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  for (const char* bank : kBanks) {
    fuzz::WriteFile(bank, fuzz::Bytes(data, size));
  }
  // For the respondent and for the expert, who also gets the headings; the screens once.
  for (int level = 0; level <= 1; ++level) {
    headless::Install(headless::Script());
    zor::SetDefaultSettings();
    zor::settings.userLevel = static_cast<std::uint8_t>(level);
    zor::ApplyColourScheme('c');
    BuildAndShow(level == 1);
  }
  return 0;
}
