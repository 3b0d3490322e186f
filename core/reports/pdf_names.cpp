#include "core/reports/pdf_names.h"

#include <vector>

namespace core {

namespace {

// The length of the UTF-8 character starting with the byte; 1 for a stray byte.
std::size_t CharLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Letters and digits of Latin and Cyrillic, and the hyphen of a double surname.
bool Kept(std::string_view c) {
  if (c.size() == 1) {
    const char b = c[0];
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-';
  }
  // U+0400-U+04FF: lead bytes D0-D3.
  const auto lead = static_cast<unsigned char>(c[0]);
  return c.size() == 2 && lead >= 0xD0 && lead <= 0xD3;
}

std::vector<std::string> Words(std::string_view utf8) {
  std::vector<std::string> words(1);
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t n =
        std::min(CharLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    const std::string_view c = utf8.substr(at, n);
    at += n;
    if (Kept(c)) {
      words.back() += c;
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

// The whole characters of the word within the bytes.
std::string Cut(const std::string& word, std::size_t bytes) {
  std::size_t end = 0;
  while (end < word.size()) {
    const std::size_t n = CharLength(static_cast<unsigned char>(word[end]));
    if (end + n > bytes) break;
    end += n;
  }
  return word.substr(0, end);
}

}  // namespace

std::string PersonPart(std::string_view utf8) {
  std::vector<std::string> words = Words(utf8);
  // A hyphen alone is no word, nor begins one.
  std::erase_if(words,
                [](const std::string& w) { return w.find_first_not_of('-') == std::string::npos; });
  for (std::string& w : words) w.erase(0, w.find_first_not_of('-'));
  if (words.empty()) return "без_имени";
  std::string part = Cut(words[0], kSurnameBytes);
  for (std::size_t i = 1; i < words.size() && i < 3; ++i) {
    part += "_" + Cut(words[i], CharLength(static_cast<unsigned char>(words[i][0])));
  }
  return part;
}

std::string WordsPart(std::string_view utf8) {
  std::string part;
  for (const std::string& w : Words(utf8)) {
    const std::string word =
        Cut(w.substr(std::min(w.find_first_not_of('-'), w.size())), kSurnameBytes);
    if (!word.empty()) part += (part.empty() ? "" : "_") + word;
  }
  return part.empty() ? "без_имени" : part;
}

std::string PdfFileName(std::string_view fullName, std::string_view test, std::string_view day,
                        std::set<std::string>& taken) {
  std::string stem = PersonPart(fullName) + "-" + std::string(test);
  if (!day.empty()) stem += "-" + std::string(day);
  std::string name = stem + ".pdf";
  for (int n = 2; !taken.insert(name).second; ++n) name = stem + "-" + std::to_string(n) + ".pdf";
  return name;
}

}  // namespace core
