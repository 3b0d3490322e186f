// bankc SOURCE.txt BANK.mbt        compiles a bank source
// bankc --reverse BANK.mbt SOURCE.txt  turns a bank back into its source
// Every error is reported as file:line: message; on error nothing is written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "tools/bankc/bank_source.h"

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes beside the target and renames, so a failed run never leaves a half-written file.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".tmp";
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) {
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = std::fclose(out) == 0 && ok;
  if (ok) {
    ok = std::rename(temp.c_str(), path.c_str()) == 0;
  }
  if (!ok) {
    std::remove(temp.c_str());
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  bool reverse = argc == 4 && std::string(argv[1]) == "--reverse";
  if (argc != 3 && !reverse) {
    std::cerr << "usage: bankc SOURCE.txt BANK.mbt\n"
                 "       bankc --reverse BANK.mbt SOURCE.txt\n";
    return 2;
  }
  std::string input = argv[reverse ? 2 : 1];
  std::string output = argv[reverse ? 3 : 2];
  std::optional<std::string> bytes = ReadFile(input);
  if (!bytes) {
    std::cerr << input << ":0: cannot be read: " << std::strerror(errno) << "\n";
    return 1;
  }
  bankc::Result result =
      reverse ? bankc::DecompileBank(input, *bytes) : bankc::CompileBank(input, *bytes);
  for (const std::string& error : result.errors) {
    std::cerr << error << "\n";
  }
  if (!result.errors.empty()) {
    return 1;
  }
  if (!WriteFile(output, result.output)) {
    std::cerr << output << ":0: cannot be written: " << std::strerror(errno) << "\n";
    return 1;
  }
  return 0;
}
