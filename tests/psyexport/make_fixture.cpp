// Writes the export tests' working folder: make_fixture FOLDER [damaged]
#include <cstdio>
#include <exception>
#include <string>

#include "export_fixture.h"
#include "platform/headless/headless.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_fixture FOLDER [damaged]\n");
    return 2;
  }
  try {
    headless::Install(headless::Script());  // vt3 dates its appends by the platform's clock
    export_fixture::WriteWorkingFolder(argv[1]);
    if (argc == 3 && std::string(argv[2]) == "damaged") {
      export_fixture::DamageWorkingFolder(argv[1]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_fixture: %s\n", e.what());
    return 1;
  }
  return 0;
}
