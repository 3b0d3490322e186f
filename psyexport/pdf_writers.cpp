/*
 * Writes PDFs on several threads fed from a bounded queue. StartPdfWriters comes first, then
 * QueuePdf, then FinishPdfWriters, which joins the threads. One mutex guards the queue and the
 * failures; ready wakes workers, room wakes a waiting producer.
 */
#include "psyexport/pdf_writers.h"

#include <algorithm>

#include "psyexport/pdf_files.h"

namespace psyexport {

namespace {

void Work(PdfWriters& w) {
  for (;;) {
    PdfJob job;
    {
      std::unique_lock<std::mutex> held(w.lock);
      w.ready.wait(held, [&w] { return !w.jobs.empty() || w.ending; });
      // Empty after the wait means ending is set; jobs still queued at the end are written first.
      if (w.jobs.empty()) return;
      job = std::move(w.jobs.front());
      w.jobs.pop_front();
    }
    w.room.notify_one();
    std::string error = "не записать " + job.path + ": ";
    if (!WritePdfFile(job.reports, job.title, job.path, error)) {
      const std::lock_guard<std::mutex> held(w.lock);
      w.failures.emplace_back(job.number, std::move(error));
    }
  }
}

}  // namespace

void StartPdfWriters(PdfWriters& writers, unsigned most) {
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  // hardware_concurrency may give 0, hence the floor of 1. With 8 cores and most 4 there are 4
  // threads and room for 8 jobs.
  const unsigned count = std::clamp(cores, 1U, std::max(1U, most));
  writers.most = 2 * std::size_t{count};
  for (unsigned i = 0; i < count; ++i) writers.threads.emplace_back(Work, std::ref(writers));
}

void QueuePdf(PdfWriters& writers, PdfJob job) {
  {
    std::unique_lock<std::mutex> held(writers.lock);
    // A full queue holds the caller back, which bounds the reports kept in memory.
    writers.room.wait(held, [&writers] { return writers.jobs.size() < writers.most; });
    job.number = writers.queued++;
    writers.jobs.push_back(std::move(job));
  }
  writers.ready.notify_one();
}

std::vector<std::string> FinishPdfWriters(PdfWriters& writers) {
  {
    const std::lock_guard<std::mutex> held(writers.lock);
    writers.ending = true;
  }
  writers.ready.notify_all();
  for (std::thread& t : writers.threads) t.join();
  writers.threads.clear();
  // Sorted by job number, so failures come in queue order, whichever thread finished first. No
  // lock is needed after the joins.
  std::sort(writers.failures.begin(), writers.failures.end());
  std::vector<std::string> failures;
  failures.reserve(writers.failures.size());
  for (auto& [number, text] : writers.failures) failures.push_back(std::move(text));
  writers.failures.clear();
  return failures;
}

}  // namespace psyexport
