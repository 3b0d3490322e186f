// psyexport's command line parsed from the arguments after the program's name.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "psyexport/command_line.h"

namespace parse_args {

inline auto Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "psyexport");
  std::vector<char*> argv;
  argv.reserve(args.size());
  for (std::string& a : args) argv.push_back(a.data());
  return psyexport::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace parse_args
