// Every text the programs ship, gathered from the source tree: the bank sources, the title
// picture and vt3.int in data/, the Russian manual pages, and every string literal of zor, vt3,
// kmt and the platform layer. Lines are CP866, as the programs show them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace texts {

struct TextLine {
  std::string where;  // file:line
  std::string text;   // CP866
};

std::vector<TextLine> ShippedTexts(const std::filesystem::path& root);

// The string literals of a C++ source, each with the line it starts on; comments, character
// literals and escapes stay out of the text (an escape reads as a blank).
std::vector<TextLine> StringLiterals(std::string_view source, const std::string& file);

enum class Script { kNone, kLatin, kCyrillic };
Script ScriptOf(char cp866);

// The runs of letters of a CP866 line, Latin and Cyrillic alike.
std::vector<std::string_view> Words(std::string_view line);

}  // namespace texts
