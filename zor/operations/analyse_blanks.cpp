/*
 * Scores stored blanks and shows their results, starting from the list of a test's database.
 * RunListOperation opens the session, runs the list and calls the lambda given here on Enter. The
 * lambda takes a hold on the file, reads what it needs through session.record, ends the hold,
 * writes the audit entry and then shows the results. Leary blanks can also be marked and scored
 * together, so that path reads a set of records where the other reads the one under the cursor.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/blank_records.h"
#include "core/scoring/leary_scoring.h"
#include "core/text/fields.h"
#include "platform/base/cp866.h"
#include "zor/operations/blank_operations.h"
#include "zor/operations/blank_screens.h"
#include "zor/operations/operation_steps.h"
#include "zor/results/leary_results.h"
#include "zor/results/printed_blanks.h"
#include "zor/storage/blank_audit.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

constexpr std::string_view kTitle = "Анализ бланков"_cp;
constexpr std::string_view kNothing = "Простите, но анализировать НЕЧЕГО! Ничего НЕТ!"_cp;

// The blank under the cursor, scored alone.
template <typename Blank>
bool AnalyseOne(TestKind test) {
  return RunListOperation(test, {kTitle, false, true, kNothing}, [test](BlankSession& session) {
    char* record = session.record.data();
    // On false no hold is left to end. The list may also have been reloaded, so the cursor can
    // stand on another blank and the operation is dropped.
    if (!HoldListedFile(session, false)) {
      return;
    }
    const bool read = DbfReadRecord(session.table, record, session.cursor) == 0;
    const std::string id = read ? BlankIdentity(session.table, test, session.cursor) : "";
    // The record and its identity are in memory by now, so the hold ends before a window opens and
    // is not kept while the results are read.
    DbfEndHold(session.table);
    if (!read) {
      ShowMessage(10, ReadFailedText(test));
      return;
    }
    AuditBlanks(core::AuditEvent::kBlankAnalysed, test, {&id, 1});
    Blank blank;
    RecordToBlank(record, blank);
    ShowingBlanks({test, {id}}, [&] { ShowBlankResults(blank, record); });
  });
}

// The marked blanks scored as a group, or without marks the blank under the cursor alone.
bool AnalyseLeary() {
  return RunListOperation(
      TestKind::kLeary, {kTitle, true, true, kNothing}, [](BlankSession& session) {
        char* record = session.record.data();
        ListMarks& marks = session.list.marks;
        const std::uint32_t n = MarkedCount(session.list);
        std::string question;
        if (n > 0) {
          question = BlankCountQuestion("Будет проанализировано "_cp, n);
        } else {
          question = "Будет проанализирован ОДИН бланк (+/-) ?"_cp;
        }
        // The question comes before the hold, so the file is not held while the answer is awaited.
        // The count n still fits the marks afterwards, since a file changed meanwhile makes
        // HoldListedFile return false.
        if (AskKey(5, question, "+-", '+') == '-' || !HoldListedFile(session, false)) {
          return;
        }
        const bool group = n > 0;
        if (!group) {
          // A temporary mark lets the loop below serve both cases: with no marks and the cursor on
          // 4, just record 4 is read. The marks are cleared after the loop, also when a read
          // failed.
          marks[session.cursor] = true;
        }
        LearyScores scores;
        std::vector<LearyAnswers> answers;
        const std::vector<std::string> identities =
            BlankIdentities(session.table, TestKind::kLeary);
        ShownBlanks shown{TestKind::kLeary, {}};
        bool read = true;
        for (std::uint32_t i = 0; i < marks.size() && read; ++i) {
          if (marks[i]) {
            read = DbfReadRecord(session.table, record, i) == 0;
            if (read) {
              RecordToLearyScores(record, scores, answers.emplace_back().data());
              shown.ids.push_back(i < identities.size() ? identities[i] : "");
            }
          }
        }
        DbfEndHold(session.table);
        std::fill(marks.begin(), marks.end(), false);
        if (!read) {
          ShowMessage(10, ReadFailedText(TestKind::kLeary));
          return;
        }
        ComputeLearyScores(answers, scores);
        if (group) {
          // The name alone, not padded: the report's format right-aligns it.
          constexpr std::string_view kGroup = "Группа товарищей"_cp;
          std::memset(scores.raterName, 0, sizeof scores.raterName);
          kGroup.copy(scores.raterName, kGroup.size());
          scores.sex = 'u';
        }
        AuditBlanks(core::AuditEvent::kBlankAnalysed, TestKind::kLeary, shown.ids);
        ShowingBlanks(std::move(shown), [&] { ShowLearyResults(scores); });
      });
}

}  // namespace

bool AnalyseBlanks(TestKind test) {
  switch (test) {
    case TestKind::kYampolsky:
      return AnalyseOne<YampolskyBlank>(test);
    case TestKind::kLeary:
      return AnalyseLeary();
    case TestKind::kLuscher:
      break;
  }
  return AnalyseOne<LuscherBlank>(test);
}

}  // namespace zor
