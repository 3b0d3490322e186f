#include "kmt/self_test.h"
#include "platform/terminal.h"

int main() {
  return pc::RunOnTerminal([] { return kmt::KmtMain(); });
}
