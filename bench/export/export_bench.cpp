// Figures of psyexport at 100,000 and 1,000,000 Yampolsky blanks: the export to CSV next to
// `cp` of a file as large as the CSV written, in one run, with the export's peak memory.
//   export_bench [--quick] [FOLDER]   (a scratch folder in /tmp when none is given)
// --quick runs each step once on 1,000 blanks, so that a broken benchmark shows in the tests.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/yampolsky_database.h"
#include "platform/headless.h"
#include "vt3/results_database.h"
#include "zor/storage/blank_fields.h"

namespace {

namespace fs = std::filesystem;

struct Run {
  double seconds;
  long peakKb;
};

// Runs the program and waits for it: its wall time and its own peak memory.
Run Measure(const std::vector<std::string>& args) {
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

Run Best(int runs, const std::vector<std::string>& args) {
  Run best{1e9, 0};
  for (int i = 0; i < runs; ++i) {
    Run r = Measure(args);
    best.seconds = std::min(best.seconds, r.seconds);
    best.peakKb = std::max(best.peakKb, r.peakKb);
  }
  return best;
}

// Answers that differ from question to question and from blank to blank.
char VariedAnswer(std::uint32_t blank, std::size_t question) {
  std::uint32_t v = (static_cast<std::uint32_t>(question) * 2654435761U) ^ (blank * 40503U);
  return "+- "[(v >> 7) % 3];
}

// The other tables small: the Leary and Lüscher databases empty, one vt3 result.
void MakeOtherDatabases(const fs::path& folder) {
  using Empty = std::pair<const char*, std::span<const zor::DbfField>>;
  for (auto [name, fields] :
       {Empty{"lyrtest.dbf", zor::kLearyFields}, Empty{"lustest.dbf", zor::kLuscherFields}}) {
    std::string bytes = zor::MakeEmptyDbf(fields, 2026, 12, 13);
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  fs::remove(folder / "Vt3.dbf");
  vt3::AppendResult(folder.string() + "/", vt3::TestRun{});
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const int folderArg = quick ? 2 : 1;
  const bool scratch = argc <= folderArg;
  const fs::path folder =
      scratch ? fs::temp_directory_path() / ("export.bench." + std::to_string(getpid()))
              : fs::path(argv[folderArg]);
  const fs::path out = folder / "out";
  fs::create_directories(out);
  const int runs = quick ? 1 : 3;
  const std::vector<std::uint32_t> sizes =
      quick ? std::vector<std::uint32_t>{1000U} : std::vector<std::uint32_t>{100000U, 1000000U};
  headless::Install(headless::Script());  // the clock by which the blanks' dates are stored
  MakeOtherDatabases(folder);
  std::printf(
      "psyexport --format csv of Yampolsky blanks into an empty folder, best of %d runs, files "
      "in the page cache;\ncp --reflink=never of a file as large as the CSV to a new name\n",
      runs);
  for (std::uint32_t n : sizes) {
    benchdb::MakeYampolskyDatabase((folder / "tyatest.dbf").string(), n, VariedAnswer);
    const fs::path csv = out / "yampolsky.csv";
    Run export_{1e9, 0};
    for (int r = 0; r < runs; ++r) {
      fs::remove(csv);  // a table replaced would also cost the removal of the old one
      Run run = Measure({PSYEXPORT, "--format", "csv", "--out", out.string(), "--vt3-dir",
                         folder.string(), folder.string()});
      export_ = {std::min(export_.seconds, run.seconds), std::max(export_.peakKb, run.peakKb)};
    }
    const double mb = static_cast<double>(fs::file_size(csv)) / 1e6;
    Run cp =
        Best(runs, {"/bin/cp", "--reflink=never", csv.string(), (folder / "copy.csv").string()});
    Run sync = Best(1, {"/bin/sync"});
    fs::remove(folder / "copy.csv");
    std::printf("\n%u blanks, database %.1f MB, CSV %.1f MB\n", n,
                static_cast<double>(fs::file_size(folder / "tyatest.dbf")) / 1e6, mb);
    std::printf("  psyexport          %8.3f s  = %.2f x cp (goal at 1M: 5)\n", export_.seconds,
                export_.seconds / cp.seconds);
    std::printf("  cp                 %8.3f s\n", cp.seconds);
    std::printf("  sync afterwards    %8.3f s\n", sync.seconds);
    std::printf("  psyexport peak     %8.1f MB\n", static_cast<double>(export_.peakKb) / 1024);
  }
  if (scratch) {
    fs::remove_all(folder);
  }
  return 0;
}
