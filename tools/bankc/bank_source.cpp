/*
 * Translates text banks between an editable UTF-8 source and their binary form, guided by a table
 * of the known banks and their limits. Compiling feeds the source line by line into a Compilation,
 * which gathers texts and errors, and encodes the texts only when there were no errors. The way
 * back reads the texts through the bank's index, checks them against the same limits, encodes them
 * again and gives out source only if the bytes match. Errors are collected instead of stopping at
 * the first, so one run reports as many as it can.
 */
#include "tools/bankc/bank_source.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/banks/bank_format.h"
#include "platform/base/cp866.h"

namespace bankc {

namespace {

// One comment list of the result screens holds this many lines.
constexpr int kCommentLines = 400;

// The run ends right before the instruction text, so the two rules of its bank meet without a gap.
constexpr TextRule Questions{zor::kYampolskyInstruction - 1, "question", 1, zor::kQuestionLines,
                             zor::kQuestionChars};
// Equal limits of one line make CheckText name a single number instead of a range.
constexpr TextRule Statements{zor::kLearyInstruction - 1, "statement", 1, 1, zor::kQuestionChars};
constexpr TextRule Instruction(int text) {
  return {text, "instruction", 0, zor::kInstructionLines, zor::kInstructionChars};
}
// The minimum of 0 lets a comment text be empty, though its header must still be there.
constexpr TextRule Comments(int last) {
  return {last, "comment", 0, kCommentLines, zor::kCommentChars};
}

// Names are in lower case because BaseName lowers the name it looks up. The last rule's `last` is
// the bank's count minus one where it is given as a number (25 texts, last 24). The rule count is
// needed since the array always has two slots, and banks with one rule leave the second unused.
constexpr std::array<BankLayout, 6> kBanks = {{
    {"tyaques", 258, {Questions, Instruction(zor::kYampolskyInstruction)}, 2},
    {"lyrques", 129, {Statements, Instruction(zor::kLearyInstruction)}, 2},
    {"tyacommh", 25, {Comments(24)}, 1},
    {"tyacomml", 25, {Comments(24)}, 1},
    {"lyrcomm", 8, {Comments(7)}, 1},
    {"luscomm",
     281,
     {Comments(zor::kLuscherInstruction - 1), Instruction(zor::kLuscherInstruction)},
     2},
}};

std::string BaseName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  // Cuts at the first dot, so "data/TYAQUES.txt" and "tyaques.old.txt" both give "tyaques";
  // without a dot the whole name stays.
  std::size_t dot = path.find('.');
  std::string name(path.substr(0, dot));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return name;
}

// Collects the errors and hands them out in the order of their lines.
struct Reporter {
  std::vector<std::pair<int, std::string>> errors;
  void operator()(int line, const std::string& message) { errors.emplace_back(line, message); }
  std::vector<std::string> Sorted(std::string_view path) {
    // Errors do not arrive in line order: a text's line count is checked only when the next header
    // or the end is reached, after its lines have been reported. The stable sort keeps the order
    // of several errors on one line.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& [line, message] : errors) {
      out.push_back(std::string(path) + ":" + std::to_string(line) + ": " + message);
    }
    return out;
  }
};

struct SourceLine {
  std::string text;  // CP866
  int lineNo;
};

// Texts read from a bank have no source lines, so ReadTexts puts the text number in headerLine and
// in each lineNo, and errors then carry that number.
struct SourceText {
  int number;
  int headerLine;
  std::vector<SourceLine> lines;
};

// The CP866 form of one text line; every character that has none, or that a bank cannot
// store, adds its reason to `why`.
std::string LineToCp866(std::string_view utf8, std::vector<std::string>& why) {
  std::string cp866;
  for (std::size_t i = 0, column = 1; i < utf8.size(); ++column) {
    std::size_t start = i;
    // DecodeUtf8 moves i past the character, so the bytes from start to i are that one character,
    // and column counts characters, not bytes.
    char32_t c = pc::detail::DecodeUtf8(utf8, i);
    std::string_view one = utf8.substr(start, i - start);
    std::string at = "character " + std::to_string(column);
    // The PC glyphs of the control codes (arrows, triangles) are welcome; raw controls are not.
    if (c == 0xFFFFFFFF) {
      why.push_back("malformed UTF-8 at " + at);
    } else if (c < 0x20 || c == 0x7F) {
      why.push_back(at + " is the control character " + std::to_string(c) + " (a tab?)");
    } else if (std::optional<std::string> code = pc::ToCp866Strict(one); !code) {
      why.push_back(at + " (\"" + std::string(one) + "\") has no CP866 form");
    } else if (!zor::StorableInBank(static_cast<std::uint8_t>((*code)[0]))) {
      why.push_back(at + " (\"" + std::string(one) + "\") cannot be stored in a bank");
    } else {
      // Refused characters are left out, so the result is complete only when `why` got nothing
      // new.
      cp866 += *code;
    }
  }
  return cp866;
}

// "@N" or "@N note": the text number, or -1.
int HeaderNumber(std::string_view line) {
  // Starts behind the @, which the caller has already seen.
  std::size_t i = 1;
  long n = 0;
  // The bound on n stops long digit runs before they can overflow; n reaches 9999999 at most and
  // is then refused below.
  while (i < line.size() && line[i] >= '0' && line[i] <= '9' && n < 1000000) {
    n = n * 10 + (line[i] - '0');
    ++i;
  }
  if (i == 1 || n >= 1000000) {
    return -1;
  }
  // A note needs a blank before it: "@12 note" gives 12, but "@12x" gives -1.
  if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
    return -1;
  }
  return static_cast<int>(n);
}

// Needs the finished text, as it counts the lines; it is therefore called at the next header or
// after the last line.
void CheckText(const BankLayout& layout, const SourceText& text, Reporter& report) {
  int number = text.number;
  // TakeHeader has already reported such a number, and RuleFor would answer it with the last rule,
  // which does not apply.
  if (number >= layout.count) {
    return;
  }
  const TextRule& rule = RuleFor(layout, number);
  int count = static_cast<int>(text.lines.size());
  if (count < rule.minLines || count > rule.maxLines) {
    std::string range = rule.minLines == rule.maxLines ? std::to_string(rule.minLines)
                                                       : std::to_string(rule.minLines) + " to " +
                                                             std::to_string(rule.maxLines);
    report(text.headerLine, std::string(rule.what) + " @" + std::to_string(number) + " has " +
                                std::to_string(count) + " lines; it must have " + range);
  }
  for (const SourceLine& line : text.lines) {
    // CP866 has one byte per character, so the size is the number of characters.
    if (static_cast<int>(line.text.size()) > rule.maxChars) {
      report(line.lineNo, "line of " + std::to_string(line.text.size()) + " characters; a " +
                              std::string(rule.what) + " line holds at most " +
                              std::to_string(rule.maxChars));
    }
  }
}

// Low byte first: 258 in two bytes becomes 02 01.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

std::string Encode(const std::vector<SourceText>& texts) {
  std::string out;
  PutLe(out, static_cast<std::uint32_t>(texts.size()), 2);
  // Makes room for the whole index before any text is added, so that out.size() is from then on
  // the true file offset of the next text.
  out.resize(zor::kBankIndexStart + 4 * texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    std::string entry;
    // The text starts where the output ends now, so its offset has to be taken before its lines
    // are added.
    PutLe(entry, static_cast<std::uint32_t>(out.size()), 4);
    out.replace(zor::kBankIndexStart + 4 * k, 4, entry);
    for (const SourceLine& line : texts[k].lines) {
      for (unsigned char c : line.text) {
        out += static_cast<char>(zor::StoreBankChar(c));
      }
      // Every line gets its end byte, the last one too, and an empty text is just the text end.
      // The lines "ab" and "" thus take five bytes: two characters, two line ends and the text
      // end.
      out += static_cast<char>(zor::kLineEnd);
    }
    out += static_cast<char>(zor::kTextEnd);
  }
  return out;
}

// A bank line as a source line: escaped where it would read as something else.
std::string SourceForm(const std::string& cp866, bool keptEmpty) {
  if (cp866.empty()) {
    // The compiler drops plain empty lines at the end of a text; a lone backslash keeps them.
    return keptEmpty ? "\\" : "";
  }
  std::string utf8 = pc::GlyphsToUtf8(cp866);
  // At the start of a line @ would read as a header, # as a comment, and a backslash would be
  // taken off. "#5" is written as "\#5", and TakeTextLine removes that one backslash again.
  if (cp866[0] == '@' || cp866[0] == '#' || cp866[0] == '\\') {
    utf8.insert(0, "\\");
  }
  return utf8;
}

// A source being compiled: the texts so far, what comes next and the errors.
struct Compilation {
  const BankLayout& layout;
  Reporter report;
  std::vector<SourceText> texts;
  int pendingEmpty = 0;  // empty lines seen since the last text line
  // One more than the number of the last header, or 0 before the first.
  int expected = 0;
};

void TakeHeader(Compilation& c, std::string_view line, int lineNo) {
  int number = HeaderNumber(line);
  if (number < 0) {
    c.report(lineNo,
             "a header is @ and a text number (a text line beginning with @ is "
             "written \\@)");
    // Goes on as if the right number had been there, so that one bad header does not put the
    // following ones out of order.
    number = c.expected;
  } else if (number != c.expected) {
    c.report(lineNo, "text @" + std::to_string(number) + " out of order: expected @" +
                         std::to_string(c.expected));
  }
  if (number >= c.layout.count) {
    c.report(lineNo, "the bank " + std::string(c.layout.name) + " has texts @0 to @" +
                         std::to_string(c.layout.count - 1) + " only");
  }
  // The new header closes the text before it, which can now be checked; CompileBank checks the
  // last one.
  if (!c.texts.empty()) {
    CheckText(c.layout, c.texts.back(), c.report);
  }
  c.texts.push_back({number, lineNo, {}});
  // Counts on from the number that was read: after a @5 in place of @3 the next expected is @6,
  // and the gap is reported once.
  c.expected = number + 1;
  // Empty lines before a header only separate texts and belong to none.
  c.pendingEmpty = 0;
}

// There must be a text to add to; TakeLine sees to that.
void TakeTextLine(Compilation& c, std::string_view line, int lineNo) {
  std::string_view body = line;
  if (body == "\\") {
    body = {};
  } else if (body.starts_with('\\')) {
    body.remove_prefix(1);
  }
  std::vector<std::string> why;
  std::string cp866 = LineToCp866(body, why);
  // All bad characters of a line go into one error, joined by semicolons.
  if (!why.empty()) {
    std::string message = why.front();
    for (std::size_t i = 1; i < why.size(); ++i) {
      message += "; " + why[i];
    }
    c.report(lineNo, message);
  }
  // Only now, with a text line after them, do the empty lines turn out to be part of the text.
  // They take this line's number, which no error will use, as an empty line is never too long.
  for (; c.pendingEmpty > 0; --c.pendingEmpty) {
    c.texts.back().lines.push_back({"", lineNo});
  }
  // The line is added even after an error, so that the line count of the text stays right.
  c.texts.back().lines.push_back({cp866, lineNo});
}

// One source line, without its line end.
void TakeLine(Compilation& c, std::string_view line, int lineNo) {
  // Comes first, so a comment among empty lines neither counts as a line nor changes how many are
  // pending.
  if (line.starts_with('#')) {
    return;
  }
  if (line.starts_with('@')) {
    TakeHeader(c, line, lineNo);
  } else if (line.empty()) {
    ++c.pendingEmpty;
  } else if (c.texts.empty()) {
    c.report(lineNo, "text line before the first @ header");
  } else {
    TakeTextLine(c, line, lineNo);
  }
}

// The texts of a bank whose index fits in it, each failing one reported and left out.
template <typename Report>
std::vector<SourceText> ReadTexts(const BankLayout& layout, std::string_view bank,
                                  const Report& report) {
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(bank[i]); };
  std::vector<SourceText> texts;
  for (int k = 0; k < layout.count; ++k) {
    std::size_t at = zor::kBankIndexStart + 4 * static_cast<std::size_t>(k);
    // The index holds offsets with the low byte first. The top byte is widened before its shift,
    // because it would not fit an int from 0x80 up.
    std::size_t offset = byteAt(at) | (byteAt(at + 1) << 8) | (byteAt(at + 2) << 16) |
                         (static_cast<std::size_t>(byteAt(at + 3)) << 24);
    SourceText text{k, k, {}};
    std::string line;
    bool ended = false;
    // An offset at or past the end skips the loop, and the text is then reported as not ended.
    for (std::size_t i = offset; i < bank.size(); ++i) {
      std::uint8_t b = byteAt(i);
      if (b == zor::kTextEnd) {
        ended = true;
        break;
      }
      if (b == zor::kLineEnd) {
        text.lines.push_back({std::move(line), k});
        // A moved-from string has no certain content, so it is cleared before the next line.
        line.clear();
      } else {
        line += static_cast<char>(zor::LoadBankChar(b));
      }
    }
    if (!ended) {
      report("text " + std::to_string(k) + " at offset " + std::to_string(offset) +
             (offset >= bank.size() ? " lies past the end of the file" : " has no end"));
      continue;
    }
    // The source form knows only whole lines, and compiling would add a line end that the bank
    // does not have.
    if (!line.empty()) {
      report("text " + std::to_string(k) + " has " + std::to_string(line.size()) +
             " bytes after its last line, which its source cannot keep");
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

// The source must compile back to these very bytes: texts its rules refuse, or a layout
// other than the compiler's, would not survive the way back.
template <typename Report>
void CheckComingBack(const BankLayout& layout, const std::vector<SourceText>& texts,
                     std::string_view bank, const Report& report) {
  Reporter rules;
  for (const SourceText& text : texts) {
    CheckText(layout, text, rules);
  }
  for (const auto& [k, message] : rules.errors) {
    report("text " + std::to_string(k) + ": " + message);
  }
  if (!rules.errors.empty()) {
    // Texts that break the rules could not be compiled anyway, so the bytes are not compared.
    return;
  }
  std::string again = Encode(texts);
  if (again != bank) {
    std::size_t differ = 0;
    // Finds the first byte that differs, or stops at the end of the shorter one.
    while (differ < again.size() && differ < bank.size() && again[differ] == bank[differ]) {
      ++differ;
    }
    // If all of `again` matched, the bank must be longer, as the two are not equal: 100 bytes
    // against 103 means 3 bytes after the last text. Overlapping or reordered texts, and gaps
    // between them, end up in the last case.
    report(differ < 2 ? "bytes 0-1 do not hold the number of texts, " + std::to_string(layout.count)
           : differ == again.size()
               ? std::to_string(bank.size() - again.size()) + " bytes after the last text"
               : "the texts are not laid out back to back in their order (byte " +
                     std::to_string(differ) + ")");
  }
}

std::string SourceOf(const std::vector<SourceText>& texts) {
  std::string source;
  for (const SourceText& text : texts) {
    if (text.number > 0) {
      source += '\n';
    }
    source += "@" + std::to_string(text.number) + "\n";
    // One past the last line that has text. For "a", "", "b", "" it is 3: the inner empty line is
    // written plain, the one at the end as a backslash. In a text of empty lines alone it is 0,
    // and each gets a backslash.
    std::size_t lastFull = text.lines.size();
    while (lastFull > 0 && text.lines[lastFull - 1].text.empty()) {
      --lastFull;
    }
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
      source += SourceForm(text.lines[i].text, i >= lastFull) + "\n";
    }
  }
  return source;
}

}  // namespace

// The result points into the constant table, so it stays valid and the caller does not own it.
const BankLayout* FindBank(std::string_view path) {
  std::string name = BaseName(path);
  for (const BankLayout& layout : kBanks) {
    if (layout.name == name) {
      return &layout;
    }
  }
  return nullptr;
}

const TextRule& RuleFor(const BankLayout& layout, int text) {
  // The last rule is not tested but taken for whatever is left, so every number gets a rule. This
  // relies on at least one rule and on runs in rising order of `last`.
  for (int i = 0; i + 1 < layout.ruleCount; ++i) {
    if (text <= layout.rules[static_cast<std::size_t>(i)].last) {
      return layout.rules[static_cast<std::size_t>(i)];
    }
  }
  return layout.rules[static_cast<std::size_t>(layout.ruleCount - 1)];
}

Result CompileBank(std::string_view path, std::string_view utf8) {
  Result result;
  const BankLayout* layout = FindBank(path);
  if (!layout) {
    Reporter report;
    report(1, "no reader knows a bank named \"" + BaseName(path) + "\"");
    result.errors = report.Sorted(path);
    return result;
  }
  // A byte order mark would hide the @ of the first header, which would then read as a text line.
  if (utf8.starts_with("\xEF\xBB\xBF")) {
    utf8.remove_prefix(3);
  }
  Compilation c{.layout = *layout, .report = {}, .texts = {}};
  int lineNo = 0;
  while (!utf8.empty()) {
    std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    // A last line without a line end is still taken, and a final line end does not add an empty
    // line.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    // The carriage return of a CR LF line end would otherwise be reported as a control character.
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    TakeLine(c, line, ++lineNo);
  }
  // No header follows the last text, so its check is done here.
  if (!c.texts.empty()) {
    CheckText(*layout, c.texts.back(), c.report);
  }
  if (c.expected < layout->count) {
    c.report(lineNo == 0 ? 1 : lineNo,
             "the bank " + std::string(layout->name) + " needs texts @0 to @" +
                 std::to_string(layout->count - 1) + "; the last one here is @" +
                 std::to_string(c.expected - 1));
  }
  result.errors = c.report.Sorted(path);
  if (result.errors.empty()) {
    // Encode numbers the texts by their position. Without errors they are exactly @0 to the last
    // one of the bank, in order, so position and number agree.
    result.output = Encode(c.texts);
  }
  return result;
}

Result DecompileBank(std::string_view path, std::string_view bank) {
  Result result;
  auto report = [&](const std::string& message) {
    result.errors.push_back(std::string(path) + ":0: " + message);
  };
  const BankLayout* layout = FindBank(path);
  if (!layout) {
    report("no reader knows a bank named \"" + BaseName(path) + "\"");
    return result;
  }
  std::size_t indexEnd = zor::kBankIndexStart + 4 * static_cast<std::size_t>(layout->count);
  // ReadTexts reads the index without looking at the size, so a bank that is too short has to be
  // turned away here.
  if (bank.size() < indexEnd) {
    report("the file of " + std::to_string(bank.size()) + " bytes is too short for the index of " +
           std::to_string(layout->count) + " texts");
    return result;
  }
  std::vector<SourceText> texts = ReadTexts(*layout, bank, report);
  // A text that failed to read may be missing from the list, and a comparison would then only
  // report differences that follow from it.
  if (result.errors.empty()) {
    CheckComingBack(*layout, texts, bank, report);
  }
  if (result.errors.empty()) {
    result.output = SourceOf(texts);
  }
  return result;
}

}  // namespace bankc
