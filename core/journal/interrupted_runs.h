// The runs that a crash, a closed terminal or a confirmed Esc cut short, as a program takes
// them up at its start: a store the journal had begun is finished; a run is offered with what
// it recorded, and taken up again or set aside under a dated name; a journal that cannot be
// read is set aside. Nothing here draws or waits for a key: the program hands in its windows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/run_journal.h"

namespace core {

// How a run counts what it has done.
enum class RunProgress : std::uint8_t { kAnswers, kCards, kCorrections };

// What the window offering a run says of it.
struct InterruptedRun {
  std::string heading;     // the test and how the run began; empty for a program of one test
  std::string respondent;  // empty before the form recorded anything
  RunProgress progress = RunProgress::kAnswers;
  int done = 0;
  int total = 0;
  std::int64_t startedAt = 0;
  std::int64_t lastAt = 0;  // when the last answer was given; 0 for none
  bool damaged = false;
};

// The lines of the window offering a run.
std::vector<std::string> OfferLines(const InterruptedRun& run);

// The questions under the offer window, asked in turn until one is answered "+".
enum class OfferQuestion : std::uint8_t { kGoOn, kSetAside };

// A program's windows for its interrupted runs.
struct InterruptedRunScreens {
  std::function<void(const std::vector<std::string>& lines)> openOffer;
  std::function<bool(OfferQuestion question)> ask;  // on the open offer; true for "+"
  std::function<void()> closeOffer;
  std::function<void(std::string_view text)> message;  // read before the work goes on
};

// Whether the run is to be taken up again; asked until it is, or is set aside for sure.
bool OfferRun(const InterruptedRun& run, const InterruptedRunScreens& screens);

enum class AsideReason : std::uint8_t { kUnreadable, kAnswersKept };
// Keeps the journal under a dated name, and says where.
void SetRunAside(Journal& journal, AsideReason reason, const InterruptedRunScreens& screens);

// What a program does with the runs of its journals.
template <typename Run>
struct InterruptedRunSteps {
  // The heading, the respondent and the progress; the times and the damage are the run's own.
  std::function<InterruptedRun(const Run&)> describe;
  std::function<void(FoundJournal<Run>&)> finishStore;
  std::function<void(FoundJournal<Run>&)> resume;
  bool oneRun = false;  // after one run is finished or taken up, the rest wait for the next start
};

template <typename Run>
InterruptedRun Describe(const InterruptedRunSteps<Run>& steps, const Run& run) {
  InterruptedRun described = steps.describe(run);
  described.startedAt = run.startedAt;
  described.lastAt = run.lastAt;
  described.damaged = run.damaged;
  return described;
}

// Each journal found, in turn. Returns whether a run was finished or taken up.
template <typename Run>
bool TakeUpInterruptedRuns(std::vector<FoundJournal<Run>>& found,
                           const InterruptedRunSteps<Run>& steps,
                           const InterruptedRunScreens& screens) {
  bool taken = false;
  for (FoundJournal<Run>& f : found) {
    if (taken && steps.oneRun) {
      CloseJournal(f.journal);
    } else if (f.check != JournalCheck::kRun) {
      SetRunAside(f.journal, AsideReason::kUnreadable, screens);
    } else if (f.run.storing) {
      steps.finishStore(f);
      taken = true;
    } else if (OfferRun(Describe(steps, f.run), screens)) {
      steps.resume(f);
      taken = true;
    } else {
      SetRunAside(f.journal, AsideReason::kAnswersKept, screens);
    }
  }
  return taken;
}

}  // namespace core
