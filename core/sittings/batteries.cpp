/*
 * Reads a UTF-8 text of named test batteries into a list of accepted batteries and a list of
 * errors, both in CP866. ParseBatteries cuts the text into lines and feeds them to a Parser, which
 * holds one open battery at a time: a name in brackets closes the one before and opens the next,
 * and other lines add steps to it. A refused line does not stop the reading, but its battery is
 * left out of the list. The last battery is filed by a final Close.
 */
#include "core/sittings/batteries.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <optional>

namespace core {

namespace {

struct FaultText {
  BatteryFault fault;
  std::string_view text;
};

constexpr FaultText kFaultTexts[] = {
    {BatteryFault::kBadCharacter, "недопустимый символ или неверный текст UTF-8"_cp},
    {BatteryFault::kOutsideBattery, "тест до первого названия батареи в скобках [ ]"_cp},
    {BatteryFault::kUnclosedName, "нет закрывающей скобки ]"_cp},
    {BatteryFault::kTextAfterName, "лишний текст после названия батареи"_cp},
    {BatteryFault::kEmptyName, "пустое название батареи"_cp},
    {BatteryFault::kLongName, "название батареи длиннее 40 знаков"_cp},
    {BatteryFault::kRepeatedName, "батарея с таким названием уже есть"_cp},
    {BatteryFault::kUnknownTest, "неизвестный тест"_cp},
    {BatteryFault::kUnknownOption, "после + может стоять только идеал"_cp},
    {BatteryFault::kIdealNotLeary, "оценка идеала бывает только у теста Лири"_cp},
    {BatteryFault::kRepeatedTest, "тест уже есть в этой батарее"_cp},
    {BatteryFault::kNoTests, "в батарее нет ни одного теста"_cp},
};

// BatteryFaultText indexes the table by the fault's value, so the entries must stand in the order
// of the enumeration. The assertion below makes a misplaced or absent entry a build error.
constexpr bool InFaultOrder() {
  for (std::size_t i = 0; i < std::size(kFaultTexts); ++i) {
    if (kFaultTexts[i].fault != static_cast<BatteryFault>(i)) {
      return false;
    }
  }
  return true;
}
static_assert(InFaultOrder() && std::size(kFaultTexts) == kBatteryFaults);

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  // Once a character other than a blank is found, the search from the end finds one too, so it
  // needs no check of its own.
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Lower case, ё as е, one blank between words: the form names are compared in.
std::string Folded(std::string_view cp866) {
  std::string out;
  for (char ch : Trimmed(cp866)) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0x80 && c <= 0x8F)) {
      c = static_cast<unsigned char>(c + 0x20);  // Latin A-Z and Cyrillic А-П alike
    } else if (c >= 0x90 && c <= 0x9F) {
      // CP866 splits the small Cyrillic letters: а-п start at 0xA0, but р-я at 0xE0. Capital Р,
      // 0x90, therefore moves by 0x50, where А, 0x80, moved by 0x20.
      c = static_cast<unsigned char>(c + 0x50);
    } else if (c == 0xF0 || c == 0xF1) {
      // Both Ё and ё become 0xA5, the small е.
      c = 0xA5;
    }
    if (c == ' ' && !out.empty() && out.back() == ' ') {
      continue;
    }
    out += static_cast<char>(c);
  }
  return out;
}

std::optional<SittingTest> TestNamed(std::string_view name) {
  const std::string folded = Folded(name);
  for (const SittingTestName& n : kSittingTestNames) {
    // The key is compared as it stands, so it must already be written in folded form; the Russian
    // names are folded here and may be in any case.
    if (folded == n.key || std::any_of(n.russian.begin(), n.russian.end(),
                                       [&](std::string_view r) { return folded == Folded(r); })) {
      return n.test;
    }
  }
  return std::nullopt;
}

bool IsIdeal(std::string_view option) {
  const std::string folded = Folded(option);
  return std::any_of(kIdealOption.begin(), kIdealOption.end(),
                     [&](std::string_view o) { return folded == Folded(o); });
}

// A line without its comment and line end, in CP866 with tabs as blanks; nothing when a
// character cannot be shown.
std::optional<std::string> LineText(std::string_view utf8) {
  // A line of a file with CRLF ends still carries its '\r', as the text is cut at '\n'.
  if (!utf8.empty() && utf8.back() == '\r') {
    utf8.remove_suffix(1);
  }
  // The comment is cut before the conversion, so it may hold characters that CP866 lacks.
  utf8 = utf8.substr(0, utf8.find('#'));
  std::string line(utf8);
  // Tabs become blanks ahead of the test for control codes, so that test never meets them.
  std::replace(line.begin(), line.end(), '\t', ' ');
  std::optional<std::string> text = pc::ToCp866Strict(line);
  if (text && std::any_of(text->begin(), text->end(), [](char c) {
        return pc::IsControlCode(static_cast<unsigned char>(c));
      })) {
    return std::nullopt;
  }
  return text;
}

// The battery being read, and whether any of its lines was refused.
struct Open {
  Battery battery;
  bool faulty = false;
};

// Line must be called for the lines in turn and Close once after the last, or the battery still
// open would be lost.
struct Parser {
  BatteryList list;
  std::optional<Open> open;
  int line = 0;

  // The error takes the name of the open battery, or an empty one before the first name line.
  // Marking the battery faulty is what keeps Close from listing it.
  void Fault(BatteryFault fault, std::string_view text) {
    list.errors.push_back(
        {line, open ? open->battery.name : std::string(), fault, std::string(Trimmed(text))});
    if (open) {
      open->faulty = true;
    }
  }

  void Close() {
    if (!open) {
      return;
    }
    // An empty battery with an earlier fault is not reported again, since the refused line already
    // accounts for it.
    if (open->battery.steps.empty() && !open->faulty) {
      const int at = line;
      // The fault belongs to the line with the battery's name, while the parser is already at the
      // next name or at the end. The line number is lent to Fault and then put back.
      line = open->battery.line;
      Fault(BatteryFault::kNoTests, open->battery.name);
      line = at;
    }
    if (!open->faulty) {
      list.batteries.push_back(std::move(open->battery));
    }
    open.reset();
  }

  // A refused battery is missing from the list but still occupies its name, so the names in the
  // errors are searched too. Errors from outside a battery have an empty name and are passed over.
  bool NameTaken(std::string_view name) const {
    const std::string folded = Folded(name);
    const auto same = [&](const auto& other) { return Folded(other) == folded; };
    return std::any_of(list.batteries.begin(), list.batteries.end(),
                       [&](const Battery& b) { return same(b.name); }) ||
           std::any_of(list.errors.begin(), list.errors.end(), [&](const BatteryError& e) {
             return !e.battery.empty() && same(e.battery);
           });
  }

  void NameLine(std::string_view text) {
    // Closing first files the previous battery, so that NameTaken can see its name even when the
    // two are neighbours.
    Close();
    const std::size_t end = text.find(']');
    // For "[Base] x" the bracket is at 5, so four characters from position 1 give "Base". Without
    // a bracket the rest of the line serves as the name.
    const std::string_view name =
        Trimmed(text.substr(1, end == std::string_view::npos ? text.size() : end - 1));
    const bool taken = NameTaken(name);
    // The battery is opened even if its name turns out to be bad. The faults below then attach to
    // it, and its tests are checked instead of being reported as outside a battery.
    open = Open{{std::string(name), {}, line}};
    // At most one fault is reported for a name line, the first in this order.
    if (end == std::string_view::npos) {
      Fault(BatteryFault::kUnclosedName, text);
    } else if (!Trimmed(text.substr(end + 1)).empty()) {
      Fault(BatteryFault::kTextAfterName, text.substr(end + 1));
    } else if (name.empty()) {
      Fault(BatteryFault::kEmptyName, text);
    } else if (name.size() > kBatteryNameWidth) {
      Fault(BatteryFault::kLongName, name);
    } else if (taken) {
      Fault(BatteryFault::kRepeatedName, name);
    }
  }

  void TestLine(std::string_view text) {
    if (!open) {
      Fault(BatteryFault::kOutsideBattery, text);
      return;
    }
    const std::size_t plus = text.find('+');
    // Without a plus the position is npos and the whole line is the name.
    const std::string_view name = text.substr(0, plus);
    const std::optional<SittingTest> test = TestNamed(name);
    if (!test) {
      Fault(BatteryFault::kUnknownTest, name);
      return;
    }
    BatteryStep step{*test, plus != std::string_view::npos};
    if (step.idealSelf && !IsIdeal(text.substr(plus + 1))) {
      Fault(BatteryFault::kUnknownOption, text.substr(plus + 1));
      return;
    }
    std::vector<BatteryStep>& steps = open->battery.steps;
    if (step.idealSelf && step.test != SittingTest::kLeary) {
      Fault(BatteryFault::kIdealNotLeary, text);
    } else if (std::any_of(steps.begin(), steps.end(),
                           [&](const BatteryStep& s) { return s.test == step.test; })) {
      Fault(BatteryFault::kRepeatedTest, text);
    } else {
      steps.push_back(step);
    }
  }

  void Line(std::string_view utf8) {
    // Blank and comment lines are counted too, so that error numbers match the lines of the file.
    ++line;
    const std::optional<std::string> text = LineText(utf8);
    if (!text) {
      // The strict conversion gave nothing to show, so the error quotes the line through the other
      // conversion, with control codes blanked.
      Fault(BatteryFault::kBadCharacter,
            pc::BlankControlCodes(pc::ToCp866(utf8.substr(0, utf8.find('#')))));
      return;
    }
    const std::string_view trimmed = Trimmed(*text);
    if (trimmed.empty()) {
      return;
    }
    if (trimmed.front() == '[') {
      NameLine(trimmed);
    } else {
      TestLine(trimmed);
    }
  }
};

}  // namespace

const SittingTestName& NameOf(SittingTest test) {
  // The table must follow the order of the SittingTest values, as the value is the index.
  return kSittingTestNames[static_cast<std::size_t>(test)];
}

BatteryList ParseBatteries(std::string_view utf8) {
  // A byte order mark left in place would stand before the first '[' and hide the name line.
  if (utf8.starts_with(kBom)) {
    utf8.remove_prefix(kBom.size());
  }
  Parser parser;
  while (!utf8.empty()) {
    const std::size_t end = utf8.find('\n');
    parser.Line(utf8.substr(0, end));
    // A last line without '\n' uses up the rest; a text that ends in '\n' yields no extra empty
    // line.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
  }
  parser.Close();
  return std::move(parser.list);
}

BatteriesRead ReadBatteries(const std::string& path, BatteryList& list) {
  // The list is emptied first, so a failed read leaves no batteries from an earlier one.
  list = {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return errno == ENOENT ? BatteriesRead::kMissing : BatteriesRead::kUnreadable;
  }
  std::string text;
  char block[4096];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) {
    text.append(block, got);
  }
  // A zero from fread means either the end or an error, and the stream can tell which only until
  // it is closed. After an error the part already read is not parsed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    return BatteriesRead::kUnreadable;
  }
  list = ParseBatteries(text);
  return BatteriesRead::kRead;
}

std::string_view BatteryFaultText(BatteryFault fault) {
  return kFaultTexts[static_cast<std::size_t>(fault)].text;
}

std::string BatteryErrorLine(const BatteryError& error) {
  std::string line = std::string("строка "_cp) + std::to_string(error.line) + ": ";
  // The quoted text can be empty, as when a line starts with '+' and has no test name; the quotes
  // and dash are then left out.
  if (!error.text.empty()) {
    line += "\"" + error.text + "\" - ";
  }
  return line += BatteryFaultText(error.fault);
}

}  // namespace core
