// The blanks of the three tests in memory, the record handed to the Leary scoring, and their
// database records: fixed byte positions, the deletion flag first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor {

inline constexpr std::size_t kNameWidth = 40;
inline constexpr std::size_t kDateWidth = 8;
inline constexpr std::size_t kYampolskyQuestions = 257;
inline constexpr std::size_t kLearyStatements = 128;
inline constexpr std::size_t kLuscherCards = 8;

struct YampolskyBlank {
  char fullName[kNameWidth + 1] = {};
  char birthDate[kDateWidth + 1] = {};
  char fillDate[kDateWidth + 1] = {};
  char sex = 'm';                              // 'm' male, 'w' female
  char answers[kYampolskyQuestions + 1] = {};  // '+', '-' or ' ' per question
};

struct LearyBlank {
  char ratingKind = '0';  // '0' real rating, '1' rating of the ideal
  char raterName[kNameWidth + 1] = {};
  char ratedName[kNameWidth + 1] = {};
  char birthDate[kDateWidth + 1] = {};
  char fillDate[kDateWidth + 1] = {};
  char sex = 'm';
  char answers[kLearyStatements] = {};
};

struct LuscherBlank {
  char fullName[kNameWidth + 1] = {};
  char birthDate[kDateWidth + 1] = {};
  char fillDate[kDateWidth + 1] = {};
  char sex = 'm';
  char cardOrder[kLuscherCards] = {};  // colour digits '0'-'7' in the order chosen
};

// The personal fields come from the blank operations, the rest from the Leary scoring.
struct LearyScores {
  char ratingKind = '0';
  char raterName[kNameWidth + 1] = {};  // "Группа товарищей" for a group result
  char ratedName[kNameWidth + 1] = {};
  char birthDate[kDateWidth + 1] = {};
  char fillDate[kDateWidth + 1] = {};
  char sex = 'm';  // 'u' for a group result
  std::int16_t dominance = 0;
  std::int16_t love = 0;
  std::int16_t meanIntensity = 0;
  std::int16_t agreedCount = 0;
  std::int16_t normDominance = 0;
  std::int16_t normLove = 0;
  std::int16_t sectorCounts[16] = {};
  std::int16_t octantSums[8] = {};
  std::int16_t pointOctant = 0;
  std::int16_t adaptiveLevel = 0;
};

// Record sizes and the positions of the fields inside a record.
namespace yampolsky_record {
inline constexpr std::size_t kSize = 315;
inline constexpr std::size_t kFullName = 1;
inline constexpr std::size_t kBirthDate = 41;
inline constexpr std::size_t kFillDate = 49;
inline constexpr std::size_t kSex = 57;
inline constexpr std::size_t kAnswers = 58;
}  // namespace yampolsky_record

namespace leary_record {
inline constexpr std::size_t kSize = 227;
inline constexpr std::size_t kRatingKind = 1;
inline constexpr std::size_t kRaterName = 2;
inline constexpr std::size_t kRatedName = 42;
inline constexpr std::size_t kBirthDate = 82;
inline constexpr std::size_t kFillDate = 90;
inline constexpr std::size_t kSex = 98;
inline constexpr std::size_t kAnswers = 99;
}  // namespace leary_record

namespace luscher_record {
inline constexpr std::size_t kSize = 66;
inline constexpr std::size_t kFullName = 1;
inline constexpr std::size_t kBirthDate = 41;
inline constexpr std::size_t kFillDate = 49;
inline constexpr std::size_t kSex = 57;
inline constexpr std::size_t kCardOrder = 58;
}  // namespace luscher_record

// Blank to record: `record` holds the test's record size; the flag becomes live.
void BlankToRecord(const YampolskyBlank& blank, char* record);
void BlankToRecord(const LearyBlank& blank, char* record);
void BlankToRecord(const LuscherBlank& blank, char* record);

// Record to blank, whatever the record's deletion flag.
void RecordToBlank(const char* record, YampolskyBlank& blank);
void RecordToBlank(const char* record, LearyBlank& blank);
void RecordToBlank(const char* record, LuscherBlank& blank);

// The six personal fields of a Leary record into `scores`, and its answers.
void RecordToLearyScores(const char* record, LearyScores& scores, char answers[kLearyStatements]);

}  // namespace zor
