// Turns the UTF-8 source of the interpretation text into the installed vt3.int: CP866 with
// DOS line ends, and no line end after the final page mark (it would open an empty page).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/base/cp866.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vt3int SOURCE.txt vt3.int\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "vt3int: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  std::string text = source.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();

  std::string dos;
  int line = 1;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string piece =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    auto converted = pc::ToCp866Strict(piece);
    if (!converted) {
      std::cerr << argv[1] << ":" << line << ": a character without a CP866 form\n";
      return 1;
    }
    dos += *converted;
    if (end == std::string::npos) break;
    dos += "\r\n";
    start = end + 1;
    ++line;
  }
  if (dos.empty() || dos.back() != '#') {
    std::cerr << argv[1] << ": the text must end with the page mark #\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << dos;
  return out ? 0 : 1;
}
