// Builds the title picture zorit.tit from its readable sources: the picture as 24 lines of
// 80 characters (UTF-8) and a parallel map of attribute keys with their palette.
//   mktitle PICTURE ATTRIBUTES OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/cp866.h"

namespace {

constexpr int kRows = 24;
constexpr std::size_t kCols = 80;
// Seven bytes that readers skip: a name and the DOS end-of-text mark.
constexpr char kHeader[7] = {'Z', 'O', 'R', 'T', 'I', 'T', '\x1A'};

// Thrown by the readers and by main itself. The handler in main prints the message and ends with
// status 1.
struct Fail {
  std::string message;
};

// Splits at line feeds and drops one carriage return before each, so DOS and Unix line ends give
// the same lines. A line end at the close of the file adds no empty line.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Fail{path + ": cannot be read"};
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> ReadPicture(const std::string& path) {
  std::vector<std::string> rows;
  std::vector<std::string> lines = ReadLines(path);
  if (lines.size() != kRows) {
    throw Fail{path + ": " + std::to_string(kRows) + " lines expected, found " +
               std::to_string(lines.size())};
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string where = path + ":" + std::to_string(i + 1) + ": ";
    // The width is checked after this conversion because CP866 has one byte for each character,
    // while a frame character takes three bytes in UTF-8.
    std::optional<std::string> row = pc::ToCp866Strict(lines[i]);
    if (!row) throw Fail{where + "a character without a CP866 form"};
    if (row->size() != kCols) {
      throw Fail{where + std::to_string(kCols) + " characters expected, found " +
                 std::to_string(row->size())};
    }
    rows.push_back(*row);
  }
  return rows;
}

// Reads from top to bottom and looks keys up at once, so a palette line must stand above the rows
// that use its key. A later line for the same key changes only the rows below it.
std::vector<std::string> ReadAttributes(const std::string& path) {
  std::map<char, unsigned char> palette;
  std::vector<std::string> rows;
  std::vector<std::string> lines = ReadLines(path);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string where = path + ":" + std::to_string(i + 1) + ": ";
    // The first character decides the kind of line, so "#" and "=" cannot be the first key of a
    // row.
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '=') {
      unsigned value = 0;
      // The length is tested first, so that the later tests find their characters. "=a 1F" stores
      // 0x1F under the key "a".
      if (line.size() < 5 || line[2] != ' ' || std::sscanf(line.c_str() + 3, "%2x", &value) != 1) {
        throw Fail{where + "a palette line is \"=K HH\""};
      }
      palette[line[1]] = static_cast<unsigned char>(value);
      continue;
    }
    if (line.size() != kCols) {
      throw Fail{where + std::to_string(kCols) + " keys expected, found " +
                 std::to_string(line.size())};
    }
    std::string row;
    for (char key : line) {
      auto found = palette.find(key);
      if (found == palette.end()) throw Fail{where + "the key '" + key + "' has no attribute"};
      row += static_cast<char>(found->second);
    }
    rows.push_back(row);
  }
  // Rows are counted instead of lines, since comments, blanks and palette lines add none.
  if (rows.size() != kRows) {
    throw Fail{path + ": " + std::to_string(kRows) + " rows of keys expected, found " +
               std::to_string(rows.size())};
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mktitle PICTURE ATTRIBUTES OUTPUT\n";
    return 2;
  }
  try {
    std::vector<std::string> picture = ReadPicture(argv[1]);
    std::vector<std::string> attributes = ReadAttributes(argv[2]);
    // The header has no closing zero, so its length is passed.
    std::string out(kHeader, sizeof kHeader);
    // Each cell is its character followed by its attribute. With 7 header bytes, the cell at row
    // 1, column 0 begins at byte 7 + 80 * 2 = 167.
    for (int r = 0; r < kRows; ++r) {
      for (std::size_t c = 0; c < kCols; ++c) {
        out += picture[static_cast<std::size_t>(r)][c];
        out += attributes[static_cast<std::size_t>(r)][c];
      }
    }
    // The output is opened only after both sources have passed their checks, so an error in them
    // leaves an earlier file as it was.
    std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
    if (!file.write(out.data(), static_cast<std::streamsize>(out.size())) || !file.flush()) {
      throw Fail{std::string(argv[3]) + ": cannot be written"};
    }
  } catch (const Fail& fail) {
    std::cerr << "mktitle: " << fail.message << "\n";
    return 1;
  }
  return 0;
}
