// The cost of recording one answer in a run's journal, as zor records it before the next
// question shows: one small record written and synced to the disk (fdatasync). The median
// and the worst of 1000, and the spread between.
//   journal_bench [--quick] [FOLDER]   (a scratch folder in the current one when none is
//                                       given: the journal lives in the working folder)
// --quick records 20 answers, so that a broken benchmark shows in the tests.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/journal/journal.h"
#include "platform/headless/headless.h"

namespace {

namespace fs = std::filesystem;

double Percentile(const std::vector<double>& sorted, double p) {
  return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const int folderArg = quick ? 2 : 1;
  const int answers = quick ? 20 : 1000;
  const bool scratch = argc <= folderArg;
  const fs::path folder = scratch
                              ? fs::current_path() / ("journal-bench-" + std::to_string(getpid()))
                              : fs::path(argv[folderArg]);
  fs::create_directories(folder);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  headless::Install(headless::Script());

  zor::Journal journal;
  if (!zor::BeginJournal({zor::TestKind::kYampolsky, zor::RunKind::kSimpleRun, 0, {}}, journal)) {
    std::fprintf(stderr, "no journal can be made in %s\n", folder.c_str());
    return 1;
  }
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(answers));
  for (int i = 0; i < answers; ++i) {
    const auto start = std::chrono::steady_clock::now();
    zor::RecordAnswer(&journal, i % 257 + 1, i % 3 == 0 ? '-' : '+', static_cast<unsigned>(i % 17),
                      1000);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  const bool failed = journal.failed;
  core::RetireJournal(journal);
  fs::current_path(previous);
  if (scratch) {
    fs::remove_all(folder);
  }
  if (failed) {
    std::fprintf(stderr, "a record could not be written\n");
    return 1;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("one answer recorded (write + fdatasync), %d answers in %s\n", answers,
              folder.c_str());
  std::printf("  median %.3f ms   90%% %.3f ms   99%% %.3f ms   worst %.3f ms\n",
              Percentile(ms, 0.5), Percentile(ms, 0.9), Percentile(ms, 0.99), ms.back());
  return 0;
}
