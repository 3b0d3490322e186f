// zorit.tit as a user may hand it over, of any length and content: the title screen shows its
// 24 rows of cells as they stand, the cells the file lacks as 0xFF, and waits for a key.
#include <cstdint>
#include <string_view>

#include "fuzz/harness_support.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"
#include "zor/settings/settings.h"
#include "zor/shell/title_screen.h"
#include "zor/ui/screen.h"

namespace {

constexpr std::size_t kHeaderBytes = 7;
constexpr int kPictureRows = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  const std::string_view file = fuzz::Bytes(data, size);
  fuzz::WriteFile("zorit.tit", file);
  headless::Install(headless::Script().Key(pc::key::kEnter));
  zor::SetDefaultSettings();
  zor::ApplyColourScheme('c');
  zor::ShowTitleScreen();
  fuzz::Check(headless::ScriptDone(), "the title screen did not wait for its key");
  for (int row = 0; row < kPictureRows; ++row) {
    for (int col = 0; col < pc::kCols; ++col) {
      const std::size_t at = kHeaderBytes + 2 * static_cast<std::size_t>(row * pc::kCols + col);
      const auto ch = static_cast<std::uint8_t>(at < file.size() ? file[at] : 0xFF);
      const auto attr = static_cast<std::uint8_t>(at + 1 < file.size() ? file[at + 1] : 0xFF);
      const pc::Cell cell = headless::CellAt(row, col);
      fuzz::Check(cell.ch == ch && cell.attr == attr, "a cell of the picture shows otherwise");
    }
  }
  return 0;
}
