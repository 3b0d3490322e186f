/*
 * Gathers Russian and other texts from data files, manual pages and C++ sources as CP866 lines,
 * each tagged with file and line, and splits such lines into words of letters. ShippedTexts walks
 * the folders in a fixed order and hands each file to the reader for its format; each reader
 * strips that format's markup and converts what is left. The markup is scanned in UTF-8, where
 * ASCII marks such as quotes and backslashes cannot occur inside a longer character. ScriptOf and
 * Words work after the conversion, on single CP866 bytes. No state is kept between calls.
 */
#include "tests/texts/shipped_texts.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/base/cp866.h"

namespace texts {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty, so it yields no lines and no error.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A final newline adds no empty line, while blank lines inside stay, so that index + 1 is the line
// number in the file: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& whole) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < whole.size()) {
    std::size_t end = whole.find('\n', start);
    if (end == std::string::npos) {
      end = whole.size();
    }
    lines.push_back(whole.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// `line` counts from 1. The path is relative to the root, as in "data/vt3.int:3", so callers can
// select sources by prefix.
std::string Where(const fs::path& file, const fs::path& root, std::size_t line) {
  return fs::relative(file, root).string() + ":" + std::to_string(line);
}

std::vector<fs::path> FilesIn(const fs::path& dir, bool recursive,
                              const std::vector<std::string>& extensions) {
  std::vector<fs::path> files;
  auto take = [&](const fs::directory_entry& e) {
    std::string ext = e.path().extension().string();
    if (e.is_regular_file() &&
        std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) {
      files.push_back(e.path());
    }
  };
  if (recursive) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
      take(e);
    }
  } else {
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
      take(e);
    }
  }
  // Directory iteration has no set order; sorting makes the results the same on every run.
  std::sort(files.begin(), files.end());
  return files;
}

// A bank source: the text lines, without the comments, the text headers and the escape.
void AddBankSource(const fs::path& file, const fs::path& root, std::vector<TextLine>& out) {
  std::vector<std::string> lines = Lines(ReadWhole(file));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.starts_with('#') || line.starts_with('@')) {
      continue;
    }
    if (line.starts_with('\\')) {
      line.remove_prefix(1);
    }
    // Skipped lines still count in i, so the number is that of the line in the source.
    out.push_back({Where(file, root, i + 1), pc::ToCp866(line)});
  }
}

void AddPlainText(const fs::path& file, const fs::path& root, std::vector<TextLine>& out) {
  std::vector<std::string> lines = Lines(ReadWhole(file));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out.push_back({Where(file, root, i + 1), pc::ToCp866(lines[i])});
  }
}

// A manual page line as it reads: requests lose their name, font changes vanish, other escapes
// become the character they stand for or a blank.
std::string RoffText(std::string_view line) {
  // Must come before the request branch, which would drop only the mark and keep the comment's
  // words as text.
  if (line.starts_with(".\\\"") || line.starts_with("'\\\"")) {
    return {};
  }
  if (line.starts_with('.') || line.starts_with('\'')) {
    std::size_t end = line.find(' ');
    // The blank after the name stays: ".B word" becomes " word", and a bare ".PP" becomes empty.
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      text += line[i];
      continue;
    }
    char e = line[++i];
    if (e == '-') {
      text += '-';
    } else if (e == 'e') {
      text += '\\';
    } else if (e == '&') {
      // a zero-width mark
    } else if (e == 'f' || e == '*' || e == '(' || e == '[') {
      // `from` is where the escape's name begins: at the bracket itself for \(em, one further for
      // \fB or \*(xx.
      std::size_t from = e == '(' || e == '[' ? i : i + 1;
      std::size_t end = from + 1;
      if (from < line.size() && line[from] == '[') {
        // A bracketed name without its closing bracket takes the rest of the line.
        end = line.find(']', from);
        end = end == std::string_view::npos ? line.size() : end + 1;
      } else if (from < line.size() && line[from] == '(') {
        end = from + 3;
      }
      if (e != 'f') {
        text += ' ';
      }
      // Stops on the escape's last character, as the loop's ++i steps past it. For \fB at 0,
      // `from` is 2, `end` is 3 and i becomes 2, so reading goes on at 3.
      i = std::min(end, line.size()) - 1;
    } else {
      text += ' ';
    }
  }
  return text;
}

void AddManualPage(const fs::path& file, const fs::path& root, std::vector<TextLine>& out) {
  std::vector<std::string> lines = Lines(ReadWhole(file));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out.push_back({Where(file, root, i + 1), pc::ToCp866(RoffText(lines[i]))});
  }
}

}  // namespace

std::vector<TextLine> StringLiterals(std::string_view s, const std::string& file) {
  std::vector<TextLine> out;
  std::size_t line = 1;
  std::size_t i = 0;
  // The only way i moves, so `line` stays the line number of s[i]. An end past the text, npos
  // included, is cut to its size.
  auto skipTo = [&](std::size_t end) {
    end = std::min(end, s.size());
    line +=
        static_cast<std::size_t>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                                            s.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    i = end;
  };
  while (i < s.size()) {
    if (s.substr(i, 2) == "//") {
      // Stops at the newline, not after it; the next step counts it.
      skipTo(s.find('\n', i));
    } else if (s.substr(i, 2) == "/*") {
      std::size_t end = s.find("*/", i + 2);
      skipTo(end == std::string_view::npos ? s.size() : end + 2);
    } else if (s[i] == '\'') {
      // Character literals are passed over whole, so that '"' does not open a string; a backslash
      // takes the next character with it.
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != '\'') {
        j += s[j] == '\\' ? 2 : 1;
      }
      skipTo(j + 1);
    } else if (s[i] == '"') {
      // Kept before skipTo moves on, so a literal continued over several lines is reported where
      // it opens.
      std::size_t start = line;
      std::string text;
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != '"') {
        if (s[j] == '\\' && j + 1 < s.size()) {
          char e = s[j + 1];
          // Escaped quotes and backslashes stand for themselves; any other escape becomes a blank,
          // so the words around a \n do not run together.
          text += e == '"' || e == '\\' || e == '\'' ? e : ' ';
          j += 2;
        } else {
          text += s[j++];
        }
      }
      skipTo(j + 1);
      out.push_back({file + ":" + std::to_string(start), pc::ToCp866(text)});
    } else {
      skipTo(i + 1);
    }
  }
  return out;
}

std::vector<TextLine> ShippedTexts(const fs::path& root) {
  std::vector<TextLine> out;
  for (const fs::path& file : FilesIn(root / "data", false, {".txt"})) {
    // This one is read as it stands, with no line dropped for a leading # or @.
    if (file.filename() == "zorit.txt") {
      AddPlainText(file, root, out);
    } else {
      AddBankSource(file, root, out);
    }
  }
  AddPlainText(root / "data" / "vt3.int", root, out);
  for (const fs::path& file : FilesIn(root / "man" / "ru", false, {".1"})) {
    AddManualPage(file, root, out);
  }
  for (const char* program : {"zor", "vt3", "kmt", "psysession", "platform", "core"}) {
    for (const fs::path& file : FilesIn(root / program, true, {".cpp", ".h"})) {
      std::vector<TextLine> literals =
          StringLiterals(ReadWhole(file), fs::relative(file, root).string());
      out.insert(out.end(), literals.begin(), literals.end());
    }
  }
  return out;
}

Script ScriptOf(char cp866) {
  // Where char is signed, bytes from 0x80 up would be negative and miss the Cyrillic ranges.
  auto c = static_cast<unsigned char>(cp866);
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
    return Script::kLatin;
  }
  // А-Я and а-п, р-я, Ё and ё.
  if ((c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1)) {
    return Script::kCyrillic;
  }
  return Script::kNone;
}

// Digits, blanks and punctuation end a word, but a change of script does not, so "1.10Семейные"
// gives "Семейные" and "РангZг" stays whole for the caller to judge. The views point into `line`,
// whose characters must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (ScriptOf(line[i]) == Script::kNone) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < line.size() && ScriptOf(line[i]) != Script::kNone) {
      ++i;
    }
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace texts
