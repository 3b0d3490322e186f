// A question bank as a user may hand it over, damaged in any way, as the bank of each test:
// the Yampolsky questions and the Leary statements loaded, each test's instruction typed out
// and paged through, and every text of the bank read by the plain reader, each line within
// the width it was read for.
#include "core/banks/text_bank.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/banks/bank_format.h"
#include "core/records/test_kind.h"
#include "fuzz/harness_support.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"
#include "zor/admin/instruction_screen.h"
#include "zor/admin/question_bank.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace {

using fuzz::Check;

constexpr const char* kBanks[] = {"tyaques.mbt", "lyrques.mbt", "luscomm.mbt"};

void CheckWidths(const std::vector<std::string>& lines, int maxChars) {
  for (const std::string& line : lines) {
    Check(static_cast<int>(line.size()) <= maxChars, "a line longer than it was read for");
  }
}

void LoadQuestions() {
  auto questions = std::make_unique<zor::YampolskyQuestions>();
  if (zor::LoadYampolskyQuestions(*questions)) {
    for (const zor::QuestionLines& q : *questions) {
      CheckWidths({q.begin(), q.end()}, zor::kQuestionChars);
    }
  }
  auto statements = std::make_unique<zor::LearyStatements>();
  if (zor::LoadLearyStatements(*statements)) {
    CheckWidths({statements->begin(), statements->end()}, zor::kQuestionChars);
  }
}

// The instruction typed out whole, then paged through in the viewer and left with Esc.
void ShowInstructions() {
  for (zor::TestKind test :
       {zor::TestKind::kYampolsky, zor::TestKind::kLeary, zor::TestKind::kLuscher}) {
    headless::Install(headless::Script()
                          .After(24 * 60 * 60 * 1000)
                          .Keys({pc::key::kPgDn, pc::key::kDown, pc::key::kPgDn, pc::key::kUp,
                                 pc::key::kPgUp, pc::key::kEsc}));
    zor::ShowInstruction(test);
  }
}

void ReadEveryText() {
  zor::TextBank bank;
  if (!zor::OpenTextBank(bank, kBanks[0])) {
    return;
  }
  zor::ReadIndex(bank, zor::kLuscherInstruction + 1);
  for (int k = 0; k <= zor::kLuscherInstruction; ++k) {
    CheckWidths(zor::ReadText(bank, k, zor::kCommentChars), zor::kCommentChars);
    Check(zor::ReadText(bank, k, zor::kCommentChars, 2).size() <= 2, "more lines than asked for");
    Check(zor::ReadFirstLine(bank, k, zor::kQuestionChars).size() <= zor::kQuestionChars,
          "a first line longer than it was read for");
  }
  zor::ReadIndexEntry(bank, zor::kLuscherInstruction + 5);
  zor::CloseTextBank(bank);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  for (const char* bank : kBanks) {
    fuzz::WriteFile(bank, fuzz::Bytes(data, size));
  }
  headless::Install(headless::Script());
  zor::SetDefaultSettings();
  zor::ApplyColourScheme('c');
  LoadQuestions();
  ShowInstructions();
  ReadEveryText();
  return 0;
}
