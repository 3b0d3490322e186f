// The text bank compiler: UTF-8 source (data/*.txt) to bank bytes (*.mbt) and back.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace bankc {

// A run of texts that one reader reads with the same limits, up to text `last`.
struct TextRule {
  int last;
  std::string_view what;
  int minLines;
  int maxLines;
  int maxChars;
};

// What a bank holds: its file name, the number of its texts and the rules of their runs.
struct BankLayout {
  std::string_view name;
  int count;
  std::array<TextRule, 2> rules;
  int ruleCount;
};

// The bank a file belongs to, by its name without folder and extension (any letter case);
// nullptr for a name no reader knows.
const BankLayout* FindBank(std::string_view path);
const TextRule& RuleFor(const BankLayout& layout, int text);

struct Result {
  std::string output;               // the bank bytes, or the source text
  std::vector<std::string> errors;  // "file:line: message"; output is empty when there are any
};

// `path` names the bank and is the file name the messages carry.
Result CompileBank(std::string_view path, std::string_view utf8);
// The bank back in the source form; compiling that gives the same bytes again. A bank that
// would not come back byte for byte (bytes that belong to no line, another layout, texts its
// readers refuse) is reported and not turned back.
Result DecompileBank(std::string_view path, std::string_view bank);

}  // namespace bankc
