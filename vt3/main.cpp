#include "platform/terminal.h"
#include "vt3/program.h"

int main(int argc, char** argv) {
  return pc::RunOnTerminal([&] { return vt3::Vt3Main(argc, argv); });
}
