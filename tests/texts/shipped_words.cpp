// Prints every Russian word of the shipped texts once, in UTF-8, for a spelling checker; a
// word joined by hyphens is printed in its parts. Single letters are no words, and a word that
// mixes the scripts is the Latin letter test's.
#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

#include "platform/base/cp866.h"
#include "tests/texts/shipped_texts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: shipped_words SOURCE_ROOT\n";
    return 2;
  }
  std::set<std::string> words;
  for (const texts::TextLine& line : texts::ShippedTexts(argv[1])) {
    for (std::string_view w : texts::Words(line.text)) {
      bool russian = std::all_of(w.begin(), w.end(), [](char c) {
        return texts::ScriptOf(c) == texts::Script::kCyrillic;
      });
      if (russian && w.size() > 1) {
        words.insert(pc::ToUtf8(w));
      }
    }
  }
  for (const std::string& w : words) {
    std::cout << w << '\n';
  }
  return 0;
}
