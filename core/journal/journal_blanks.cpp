/*
 * Turns a test's blank into the ordered text fields a journal keeps, and rebuilds the blank from a
 * replayed run. Rebuilding goes in layers: a correction's stored record or a fresh blank, then the
 * personal fields, then the answers or cards, each put over what lies below. RestoreBlank reads
 * the fields by the positions JournalFields gave them, so the two must change together.
 * RespondentOf does the same rebuilding on a temporary blank just to read the name.
 */
#include "core/journal/journal_blanks.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace zor {

namespace {

template <std::size_t N>
std::string TextOf(const char (&field)[N]) {
  // A field filled to its last byte has no terminator; the bound N keeps the read inside it.
  return {field, ::strnlen(field, N)};
}

template <std::size_t N>
void SetText(char (&field)[N], const std::string& text) {
  // One byte is kept for the terminator: a field of 11 bytes takes at most 10 of the text.
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

template <typename Blank>
std::vector<std::string> PersonalFields(const Blank& blank) {
  return {TextOf(blank.fullName), TextOf(blank.birthDate), TextOf(blank.fillDate),
          std::string(1, blank.sex)};
}

template <typename Blank>
void SetPersonal(const std::vector<std::string>& fields, Blank& blank) {
  // Any other count, such as the empty list of a run whose form recorded nothing, leaves the blank
  // as StartBlank made it.
  if (fields.size() != 4) {
    return;
  }
  SetText(blank.fullName, fields[0]);
  SetText(blank.birthDate, fields[1]);
  SetText(blank.fillDate, fields[2]);
  blank.sex = fields[3][0];
}

// The stored blank of a correction; a new blank otherwise.
template <typename Blank>
void StartBlank(const ReplayedRun& run, Blank& blank) {
  blank = Blank{};
  if (run.start.kind == RunKind::kCorrection) {
    RecordToBlank(run.start.storedRecord.data(), blank);
  }
}

// A new blank's answers start open; recorded answers are put over what the blank holds.
void PutAnswers(const ReplayedRun& run, char* answers, std::size_t count) {
  if (run.start.kind != RunKind::kCorrection) {
    std::fill(answers, answers + count, ' ');
  }
  for (std::size_t q = 0; q < count && q < run.answers.size(); ++q) {
    // A space means nothing was recorded, so a stored answer stays: stored "+-+" under recorded "
    // +" becomes "+++".
    if (run.answers[q] != ' ') {
      answers[q] = run.answers[q];
    }
  }
}

}  // namespace

std::vector<std::string> JournalFields(const YampolskyBlank& blank) {
  return PersonalFields(blank);
}

std::vector<std::string> JournalFields(const LuscherBlank& blank) {
  return PersonalFields(blank);
}

std::vector<std::string> JournalFields(const LearyBlank& blank) {
  return {std::string(1, blank.ratingKind), TextOf(blank.raterName), TextOf(blank.ratedName),
          TextOf(blank.birthDate),          TextOf(blank.fillDate),  std::string(1, blank.sex)};
}

void RestoreBlank(const ReplayedRun& run, YampolskyBlank& blank) {
  StartBlank(run, blank);
  SetPersonal(run.personal, blank);
  PutAnswers(run, blank.answers, kYampolskyQuestions);
}

void RestoreBlank(const ReplayedRun& run, LearyBlank& blank) {
  StartBlank(run, blank);
  const std::vector<std::string>& f = run.personal;
  if (f.size() == 6) {
    blank.ratingKind = f[0][0];
    SetText(blank.raterName, f[1]);
    SetText(blank.ratedName, f[2]);
    SetText(blank.birthDate, f[3]);
    SetText(blank.fillDate, f[4]);
    blank.sex = f[5][0];
  }
  PutAnswers(run, blank.answers, kLearyStatements);
}

void RestoreBlank(const ReplayedRun& run, LuscherBlank& blank) {
  StartBlank(run, blank);
  SetPersonal(run.personal, blank);
  if (run.cardsRecorded) {
    std::copy(run.cards.begin(), run.cards.end(), blank.cardOrder);
  }
}

std::string RespondentOf(const ReplayedRun& run) {
  std::string name = WithBlankOf(run.start.test, [&run](auto& blank) {
    RestoreBlank(run, blank);
    if constexpr (std::is_same_v<std::decay_t<decltype(blank)>, LearyBlank>) {
      return TextOf(blank.raterName);
    } else {
      return TextOf(blank.fullName);
    }
  });
  // For an empty or all-blank name the search gives npos, and npos + 1 wraps to 0, so the whole
  // name is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

}  // namespace zor
