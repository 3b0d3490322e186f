#include "core/text/job_title.h"

#include <cstddef>
#include <vector>

#include "core/text/fields.h"
#include "core/text/transliteration.h"

namespace zor {

namespace {

// A queue puts its own words around the title, and a file name has 255 bytes.
constexpr std::size_t kSurnameLimit = 40;
constexpr std::size_t kInitials = 2;

// Blanks, control codes and the no-break blank part the words of a name.
bool PartsWords(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 0x20 || b == 0x7F || b == 0xFF;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || PartsWords(text[i])) {
      if (i > start) words.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return words;
}

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Each part of a name (a double surname, O'Brien) begins with a capital.
std::string Capitalised(std::string latin) {
  for (std::size_t i = 0; i < latin.size(); ++i) {
    const bool starts = i == 0 || latin[i - 1] == '_' || latin[i - 1] == '-';
    if (starts && latin[i] >= 'a' && latin[i] <= 'z') {
      latin[i] = static_cast<char>(latin[i] - 'a' + 'A');
    }
  }
  return latin;
}

// The word in Latin letters, cut before the letter that would pass the limit, with one '_'
// for each run of bytes that have no place in a file name and no '_' or '-' at either end.
std::string Surname(std::string_view word) {
  std::string latin;
  for (char c : word) {
    std::string letter = Transliterate(std::string_view(&c, 1));
    if (latin.size() + letter.size() > kSurnameLimit) break;
    if (letter == "_" && (latin.empty() || latin.back() == '_')) continue;
    latin += letter;
  }
  while (!latin.empty() && (latin.back() == '_' || latin.back() == '-')) latin.pop_back();
  const std::size_t first = latin.find_first_not_of("_-");
  return Capitalised(first == std::string::npos ? std::string() : latin.substr(first));
}

// The word's first letter or digit in Latin letters, "" when it has none.
std::string Initial(std::string_view word) {
  for (char c : word) {
    std::string letter = Transliterate(std::string_view(&c, 1));
    if (!letter.empty() && IsLetterOrDigit(letter[0])) return Capitalised(letter);
  }
  return {};
}

}  // namespace

std::string JobTitle(std::string_view fullName, std::string_view test, std::string_view dbfDate) {
  std::string title;
  std::size_t initials = 0;
  for (std::string_view word : Words(fullName)) {
    if (title.empty()) {
      title = Surname(word);
    } else if (initials < kInitials) {
      const std::string initial = Initial(word);
      if (!initial.empty()) {
        title += "_" + initial;
        ++initials;
      }
    }
  }
  if (!title.empty()) title += '-';
  title += test;
  if (dbfDate.size() == 8 && IsRealDbfDate(dbfDate.data())) {
    title += "-" + std::string(dbfDate.substr(0, 4)) + "-" + std::string(dbfDate.substr(4, 2)) +
             "-" + std::string(dbfDate.substr(6, 2));
  }
  return title;
}

}  // namespace zor
