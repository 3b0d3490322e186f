// vt3.int as a user may hand it over, of any length and content: paged through to its end, a
// key after each page. Only line ends and tabs act; every other control byte shows as a blank,
// so the bell never rings and no control code reaches the screen.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz/harness_support.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/flow/interpretation_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  const std::string_view file = fuzz::Bytes(data, size);
  fuzz::WriteFile("vt3.int", file);
  // A page ends at each '#': one key for every page there can be.
  headless::Script script;
  const auto pages = std::count(file.begin(), file.end(), '#') + 1;
  for (std::ptrdiff_t i = 0; i < pages; ++i) {
    script.Key(pc::key::Ascii(' '));
  }
  headless::Install(script);
  pc::con::SetWindow(1, 1, pc::kCols, pc::kRows);
  pc::con::SetAttr(0x07);
  vt3::ShowInterpretation();
  fuzz::Check(headless::BellCount() == 0, "a byte of the file rang the bell");
  for (int row = 0; row < pc::kRows; ++row) {
    for (int col = 0; col < pc::kCols; ++col) {
      const std::uint8_t ch = headless::CellAt(row, col).ch;
      fuzz::Check(!pc::IsControlCode(ch), "a control code of the file on the screen");
    }
  }
  return 0;
}
