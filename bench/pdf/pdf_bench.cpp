// Figures of the PDF reports: one Yampolsky report at the expert level with its chart and
// three pages of comments, made in memory; the processor time of one on one thread, and
// 1,000 made on several threads, each with its own font map, with the memory after the
// first 100 and after all; then 1,000 written to files by the export's writers on the
// machine's cores. Goals: at most 20 ms of one core each, 1,000 in at most 20 s, memory flat.
//   pdf_bench [--quick] [--threads N]   (3 threads unless told)
// --quick makes 10 and 30, so that a broken benchmark shows in the tests.
// On a shared machine (other builds running): 16 ms of one core each, 1,000 on three threads
// in 5.8 s, peak memory 19.5 MB after 100 and after 1,000; through the export's writers on 15
// threads (load average 8.5 from other work) 1,000 files and a sitting in 2.6 s, peak memory
// 39.9 MB after 100 and 40.6 MB after all.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/reports/report_stream.h"
#include "core/reports/yampolsky_report.h"
#include "core/scoring/yampolsky_scoring.h"
#include "pdf/report_pdf.h"
#include "platform/base/cp866.h"
#include "psyexport/pdf_writers.h"

namespace {

// The text report of a blank with varied answers and 150 lines of comments.
std::string Report(zor::YampolskyResult& result) {
  zor::YampolskyBlank blank;
  std::snprintf(blank.fullName, sizeof blank.fullName, "%s",
                pc::ToCp866("Иванова Мария Петровна").c_str());
  std::snprintf(blank.birthDate, sizeof blank.birthDate, "12.05.80");
  std::snprintf(blank.fillDate, sizeof blank.fillDate, "14.03.25");
  for (std::size_t i = 0; i < zor::kYampolskyQuestions; ++i) blank.answers[i] = "+-+ -"[i * 7 % 5];
  result = zor::ComputeYampolskyResult(blank);
  zor::CommentLines lines;
  for (int i = 0; i < 150; ++i) {
    lines.push_back(pc::ToCp866("Склонность к переживаниям, строка комментария номер ") +
                    std::to_string(i));
  }
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&bytes, &size);
  zor::ReportStream out{memory, false};
  zor::BeginReport(out);
  zor::WriteYampolskyReport(out, blank, result, lines, true);
  zor::WriteFormFeed(out);
  std::fclose(memory);
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The reports as the export writes them: queued in order, made and written to files on the
// machine's cores, with a sitting of five reports in one file after them.
bool ThroughTheExportsWriters(const pdf::PdfHeading& heading, const pdf::Chart& chart,
                              const std::string& text, int many) {
  char folder[] = "/tmp/pdf-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return false;
  psyexport::PdfWriters writers;
  psyexport::StartPdfWriters(writers, std::thread::hardware_concurrency());
  const auto start = std::chrono::steady_clock::now();
  long peakAt100 = 0;
  for (int i = 0; i < many; ++i) {
    const std::string path = std::string(folder) + "/" + std::to_string(i) + ".pdf";
    psyexport::QueuePdf(writers, {{{heading, chart, text}}, "проба", path, 0});
    if (i == 100) peakAt100 = PeakKb();
  }
  const std::vector<pdf::PdfReport> sitting(5, pdf::PdfReport{heading, chart, text});
  psyexport::QueuePdf(writers, {sitting, "сеанс", std::string(folder) + "/sitting.pdf", 0});
  const bool written = psyexport::FinishPdfWriters(writers).empty();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%d report files and a sitting of 5 on %zu threads: %.2f s, goal 20 s; peak memory %ld KB "
      "after 100, %ld KB after all\n",
      many, writers.most / 2, wall, peakAt100, PeakKb());
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  unsigned threads = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    }
  }
  zor::YampolskyResult result;
  const std::string text = Report(result);
  pdf::YampolskyChart chart;
  std::copy(std::begin(result.zScores), std::end(result.zScores), chart.zTenths.begin());
  const pdf::PdfHeading heading{"Школа № 5", "Петрова А. Б.",    "Иванова Мария Петровна",
                                "",          "Тест Ямпольского", "2025-03-14"};
  std::string pdf;
  // The first one loads the fonts; it is not counted.
  if (!pdf::MakeReportPdf(heading, chart, text, pdf)) return 1;
  const int single = quick ? 10 : 200;
  const double start = ThreadSeconds();
  for (int i = 0; i < single; ++i) {
    if (!pdf::MakeReportPdf(heading, chart, text, pdf)) return 1;
  }
  const double each = (ThreadSeconds() - start) / single * 1000;
  std::printf("one report: %.2f ms of one core, %zu bytes, goal 20 ms\n", each, pdf.size());

  const int many = quick ? 30 : 1000;
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  long peakAt100 = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      std::string bytes;
      for (int i = next++; i < many; i = next++) {
        if (!pdf::MakeReportPdf(heading, chart, text, bytes)) failed = true;
        if (i == 100) peakAt100 = PeakKb();
      }
    });
  }
  for (std::thread& w : workers) w.join();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf(
      "%d reports on %u threads: %.2f s, goal 20 s; peak memory %ld KB after 100, %ld KB "
      "after all\n",
      many, threads, wall, peakAt100, PeakKb());
  return failed || !ThroughTheExportsWriters(heading, chart, text, many) ? 1 : 0;
}
