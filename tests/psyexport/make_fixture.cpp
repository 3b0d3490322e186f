// Writes the export tests' working folder: make_fixture FOLDER [damaged|register]
#include <cstdio>
#include <exception>
#include <string>

#include "export_fixture.h"
#include "platform/headless/headless.h"
#include "register_fixture.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_fixture FOLDER [damaged|register]\n");
    return 2;
  }
  try {
    headless::Install(headless::Script());  // vt3 dates its appends by the platform's clock
    const std::string mode = argc == 3 ? argv[2] : "";
    if (mode == "register") {
      register_fixture::WriteRegisterFolder(argv[1]);
    } else {
      export_fixture::WriteWorkingFolder(argv[1]);
    }
    if (mode == "damaged") {
      export_fixture::DamageWorkingFolder(argv[1]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_fixture: %s\n", e.what());
    return 1;
  }
  return 0;
}
