// The PDFs of an export made and written on the machine's cores: the records are read and
// their files named in record order on the export's thread, so the names stay the same from
// run to run; a bounded queue keeps the memory flat however many there are.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pdf/report_pdf.h"

namespace psyexport {

struct PdfJob {
  std::vector<pdf::PdfReport> reports;
  std::string title;
  std::string path;
  std::uint64_t number = 0;  // in the order queued
};

struct PdfWriters {
  std::mutex lock;
  std::condition_variable ready;  // a job queued, or the end
  std::condition_variable room;   // a job taken
  std::deque<PdfJob> jobs;
  std::size_t most = 1;  // jobs queued at once
  bool ending = false;
  std::uint64_t queued = 0;
  std::vector<std::pair<std::uint64_t, std::string>> failures;
  std::vector<std::thread> threads;
};

// A thread for each core, at most `most`.
void StartPdfWriters(PdfWriters& writers, unsigned most);
// Queues the job, waiting while the queue is full.
void QueuePdf(PdfWriters& writers, PdfJob job);
// Waits until every queued PDF is written and ends the threads; the failures, each as
// "не записать <path>: <why>", in the order the jobs were queued.
std::vector<std::string> FinishPdfWriters(PdfWriters& writers);

}  // namespace psyexport
