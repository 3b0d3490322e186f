// What the export benchmarks share: the programs timed as children, with their peak memory,
// and the tables of a working folder other than the one measured.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "core/records/blank_fields.h"
#include "core/records/vt3_results.h"

namespace benchdb {

struct Run {
  double seconds;
  long peakKb;
};

// Runs the program and waits for it: its wall time and its own peak memory.
inline Run Measure(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed: %s\n", args[0].c_str());
    std::exit(1);
  }
  return {seconds, usage.ru_maxrss};
}

// The times of one step over the runs, and the most memory any run took.
struct Figures {
  std::vector<double> seconds;
  long peakKb = 0;

  void Add(Run run) {
    seconds.push_back(run.seconds);
    peakKb = std::max(peakKb, run.peakKb);
  }
  double Min() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};

inline void Print(const char* what, const Figures& f) {
  std::printf("  %-30s min %7.3f s  median %7.3f s\n", what, f.Min(), f.Median());
}

inline void PrintRatio(const char* what, const Figures& a, const Figures& b) {
  std::printf("  %-30s min %7.2f x    median %7.2f x\n", what, a.Min() / b.Min(),
              a.Median() / b.Median());
}

// The other tables small: the Leary and Lüscher databases empty, one vt3 result.
inline void MakeOtherDatabases(const std::filesystem::path& folder) {
  using Empty = std::pair<const char*, std::span<const zor::DbfField>>;
  for (auto [name, fields] :
       {Empty{"lyrtest.dbf", zor::kLearyFields}, Empty{"lustest.dbf", zor::kLuscherFields}}) {
    std::string bytes = zor::MakeEmptyDbf(fields, 2026, 12, 13);
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::filesystem::remove(folder / "Vt3.dbf");
  vt3::AppendRunRecord((folder / vt3::kResultsFileName).string(), vt3::TestRun{}, nullptr);
}

}  // namespace benchdb
