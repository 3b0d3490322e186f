// A core library that reaches up to a message box and to the keyboard, as a core file must
// never do: the core's link check has to refuse it.
#include <cstdint>
#include <string_view>

namespace zor {
void ShowMessage(int row, std::string_view text, std::string_view detail);
}  // namespace zor
namespace pc {
std::uint16_t WaitKey();
}  // namespace pc

int CoreCallingTheScreen() {
  zor::ShowMessage(10, "", "");
  return pc::WaitKey();
}
