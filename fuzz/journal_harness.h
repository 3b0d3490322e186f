// What the harnesses of the programs' journals share: the input written as a journal, found
// as the program finds it at its start, and what holds for any bytes. Only a journal that holds
// nothing to lose is removed: no record of what a respondent did, nothing after its whole
// records. Any other is kept as it was, and set aside as it was; a run it gives back is one the
// program can have, which its whole records alone give back the same, and which taken up goes
// on after them.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/record_log.h"
#include "core/journal/run_journal.h"
#include "fuzz/harness_support.h"

namespace fuzz {

template <typename Run>
struct JournalProgram {
  const char* file;  // the journal's name in the working folder
  std::string_view magic;
  std::span<const std::uint8_t> doneTypes;  // the records of what a respondent did
  std::vector<core::FoundJournal<Run>> (*take)();
  core::ReplayOf<Run> replay;
  void (*checkRun)(const Run& run);  // what holds for any run given back
  bool (*same)(const Run& a, const Run& b);
  // Records one more answer into a journal taken up, and puts it into `want`; false when the
  // run has none left to give.
  bool (*goOn)(core::Journal& journal, Run& want);
};

inline std::span<const std::uint8_t> Span(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

template <typename Run>
bool HoldsNothingToLose(const JournalProgram<Run>& program, std::string_view bytes) {
  if (bytes.empty()) {
    return true;
  }
  const core::LogContents log = core::ParseLog(Span(bytes), program.magic);
  return log.layoutKnown && !log.tailDropped &&
         std::none_of(log.records.begin(), log.records.end(), [&program](const core::LogRecord& r) {
           return std::find(program.doneTypes.begin(), program.doneTypes.end(), r.type) !=
                  program.doneTypes.end();
         });
}

template <typename Run>
Run Replayed(const JournalProgram<Run>& program, std::string_view bytes,
             core::JournalCheck& check) {
  Run run;
  std::size_t whole = 0;
  check = program.replay(Span(bytes), run, whole);
  return run;
}

template <typename Run>
void CheckContinued(const JournalProgram<Run>& program, core::FoundJournal<Run>& found) {
  Run want = found.run;
  Check(core::ContinueJournal(found), "a journal taken up cannot be cut to its whole records");
  if (!program.goOn(found.journal, want)) {
    return;
  }
  core::JournalCheck check = core::JournalCheck::kUnknown;
  const Run again = Replayed(program, ReadFile(program.file), check);
  Check(check == core::JournalCheck::kRun && !again.damaged && program.same(again, want),
        "a journal taken up does not read back with its new answer");
}

template <typename Run>
void CheckFound(const JournalProgram<Run>& program, core::FoundJournal<Run>& found,
                std::string_view bytes) {
  Check(found.check != core::JournalCheck::kNothing, "a journal kept that holds nothing");
  Check(ReadFile(program.file) == bytes, "a journal changed by being found");
  if (found.check != core::JournalCheck::kRun) {
    Check(core::SetJournalAside(found.journal, 0) &&
              ReadFile(found.journal.log.path.c_str()) == bytes,
          "a journal set aside is not kept as it was");
    unlink(found.journal.log.path.c_str());
    return;
  }
  program.checkRun(found.run);
  Check(found.wholeBytes <= bytes.size() && found.run.damaged == (found.wholeBytes < bytes.size()),
        "whole records beyond the file, or damage not told");
  core::JournalCheck check = core::JournalCheck::kUnknown;
  const Run whole = Replayed(program, bytes.substr(0, found.wholeBytes), check);
  Check(check == core::JournalCheck::kRun && !whole.damaged && program.same(whole, found.run),
        "the whole records alone give another run");
  if (!found.run.storing) {
    CheckContinued(program, found);
  }
  core::CloseJournal(found.journal);
}

// The input as the program's journal, found at a start.
template <typename Run>
void CheckJournal(const JournalProgram<Run>& program, std::string_view bytes) {
  WriteFile(program.file, bytes);
  std::vector<core::FoundJournal<Run>> found = program.take();
  if (found.empty()) {
    Check(access(program.file, F_OK) != 0, "a journal neither taken nor removed");
    Check(HoldsNothingToLose(program, bytes), "a journal removed that holds what was done");
    return;
  }
  Check(found.size() == 1, "one journal found twice");
  CheckFound(program, found[0], bytes);
  unlink(program.file);
}

}  // namespace fuzz
