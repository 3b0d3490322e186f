// How long loading the 257 Yampolsky questions takes from a full-size bank: every question
// three lines of 79 characters. Prints the figures; --quick measures one round of each, so
// that the tests show a benchmark that stopped working.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/banks/bank_format.h"
#include "core/banks/text_bank.h"
#include "platform/headless/headless.h"
#include "zor/admin/question_bank.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace {

// Builds a synthetic bank in memory and writes it as tyaques.mbt into a per-process temporary
// folder, which becomes the working directory because the bank is opened by its bare name. Measure
// then times two passes over it: the program's own loader, and a plain open, index read and text
// read. The headless platform, settings and colours must be in place first, since the loader draws
// a progress window.
void PutLe32(std::string& s, std::size_t at, std::size_t value) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string FullBank() {
  const int count = zor::kYampolskyInstruction + 1;
  // Reserves the two-byte count and one four-byte offset per text; with 257 questions and the
  // instruction that is 2 + 4 * 258 = 1034 bytes.
  std::string bank(2 + 4 * count, '\0');
  bank[0] = static_cast<char>(count & 0xFF);
  bank[1] = static_cast<char>(count >> 8);
  for (int k = 0; k < count; ++k) {
    // The text is appended next, so the current size is its offset: 1034 for the first, then 1034
    // + 3 * 80 + 1 = 1275.
    PutLe32(bank, 2 + 4 * static_cast<std::size_t>(k), bank.size());
    const int lines = k < zor::kYampolskyInstruction ? zor::kQuestionLines : zor::kInstructionLines;
    const int width = k < zor::kYampolskyInstruction ? zor::kQuestionChars : zor::kInstructionChars;
    for (int l = 0; l < lines; ++l) {
      for (int c = 0; c < width; ++c) {
        bank +=
            static_cast<char>(zor::StoreBankChar(static_cast<std::uint8_t>(0xA0 + (c + k) % 16)));
      }
      bank += static_cast<char>(zor::kLineEnd);
    }
    bank += static_cast<char>(zor::kTextEnd);
  }
  return bank;
}

template <typename Run>
void Measure(const char* what, int rounds, Run run) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  // Sorting puts the minimum first and the maximum last; 200 rounds take element 100 as the
  // median. At least one round is needed, or front() would read an empty vector.
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s min %7.3f ms  median %7.3f ms  max %7.3f ms  (%d rounds)\n", what, ms.front(),
              ms[ms.size() / 2], ms.back(), rounds);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 && std::string(argv[1]) == "--quick" ? 1 : 200;
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_banks." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  std::string bank = FullBank();
  // The temporary stream closes at the end of this statement, so the bank is flushed before it is
  // read.
  std::ofstream("tyaques.mbt", std::ios::binary) << bank;
  std::printf("bank of %zu bytes, %d questions of 3 x 79 characters\n", bank.size(),
              zor::kYampolskyInstruction);

  headless::Install(headless::Script());
  zor::SetDefaultSettings();
  zor::ApplyColourScheme('c');
  auto questions = std::make_unique<zor::YampolskyQuestions>();
  Measure("LoadYampolskyQuestions (with progress window)", rounds, [&] {
    if (!zor::LoadYampolskyQuestions(*questions)) std::abort();
  });
  Measure("reading alone (index and 257 texts)", rounds, [&] {
    zor::TextBank b;
    if (!zor::OpenTextBank(b, "tyaques.mbt")) std::abort();
    zor::ReadIndex(b, zor::kYampolskyInstruction);
    for (int k = 0; k < zor::kYampolskyInstruction; ++k) {
      (void)zor::ReadText(b, k, zor::kQuestionChars, zor::kQuestionLines);
    }
  });
  // Steps out of the folder before deleting it.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(folder);
  return 0;
}
