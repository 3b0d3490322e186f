#include "platform/terminal.h"
#include "zor/shell/main_menu.h"

int main() {
  return pc::RunOnTerminal([] { return zor::ZorMain(); });
}
