/*
 * Words the offer of an interrupted run, asks whether to resume it, and moves a refused or
 * unreadable journal aside. OfferRun opens the window, asks until an answer settles the matter,
 * and closes it before returning; the caller then resumes the run or calls SetRunAside. The text
 * tables are indexed by enum values, so their order must follow the enums.
 */
#include "core/journal/interrupted_runs.h"

#include <cstdio>

#include "platform/base/clock.h"
#include "platform/base/cp866.h"

namespace core {

namespace {

// In the order of RunProgress: what has been done, and of how much.
constexpr std::string_view kProgressFormats[] = {
    "Дано ответов: %d из %d"_cp, "Выбрано карточек: %d из %d"_cp, "Исправлено ответов: %d"_cp};

// In the order of AsideReason, before the journal's new name.
constexpr std::string_view kAsideTexts[] = {"Журнал не читается, он в "_cp,
                                            "Ответы отложены в файл "_cp};

// snprintf reads the format up to a zero byte, so the view must end at one; b is ignored by
// formats with a single number.
std::string Format(std::string_view format, int a, int b = 0) {
  char text[80];
  std::snprintf(text, sizeof text, format.data(), a, b);
  return text;
}

}  // namespace

std::vector<std::string> OfferLines(const InterruptedRun& run) {
  std::vector<std::string> lines;
  if (!run.heading.empty()) {
    lines.push_back(run.heading);
  }
  lines.push_back(std::string("Испытуемый: "_cp) + (run.respondent.empty()
                                                        ? std::string("анкета не заполнена"_cp)
                                                        : run.respondent));
  lines.push_back(
      Format(kProgressFormats[static_cast<std::size_t>(run.progress)], run.done, run.total));
  if (run.lastAt != 0) {
    lines.push_back(std::string("Последний ответ: "_cp) + RecordTimeText(run.lastAt));
  } else {
    lines.push_back(std::string("Начато: "_cp) + RecordTimeText(run.startedAt));
  }
  if (run.damaged) {
    lines.push_back(Format("Журнал был поврежден, восстановлено ответов: %d"_cp, run.done));
  }
  return lines;
}

bool OfferRun(const InterruptedRun& run, const InterruptedRunScreens& screens) {
  screens.openOffer(OfferLines(run));
  bool resume = true;
  for (;;) {
    if (screens.ask(OfferQuestion::kGoOn)) {
      break;
    }
    // A no to both questions settles nothing, and the first is asked again.
    if (screens.ask(OfferQuestion::kSetAside)) {
      resume = false;
      break;
    }
  }
  screens.closeOffer();
  return resume;
}

void SetRunAside(Journal& journal, AsideReason reason, const InterruptedRunScreens& screens) {
  // The path is read after the call, when the journal has its new name; if the call returns false,
  // no message is shown.
  if (SetJournalAside(journal, pc::CalendarSeconds())) {
    screens.message(std::string(kAsideTexts[static_cast<std::size_t>(reason)]) + journal.log.path);
  }
}

}  // namespace core
