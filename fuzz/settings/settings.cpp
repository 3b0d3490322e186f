// zor.ini as a user may hand it over, of any length and content: read over the defaults, its
// colour scheme applied, the settings dialog drawn with every field focused in turn and left
// without saving, the expected files looked for under its folders, and the settings stored and
// read back unchanged.
#include "zor/settings/settings.h"

#include <cstdint>
#include <cstring>

#include "fuzz/harness_support.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"
#include "zor/settings/settings_dialog.h"
#include "zor/ui/screen.h"

namespace {

using fuzz::Check;

constexpr std::size_t kFolderCount = 6;

char* Folder(zor::Settings& s, std::size_t i) {
  char* const folders[kFolderCount] = {s.tyaDbPath,   s.tyaTextPath, s.lyrDbPath,
                                       s.lyrTextPath, s.lusDbPath,   s.lusTextPath};
  return folders[i];
}

// The settings as the file keeps them: the five codes and each folder up to its first zero.
bool SameAsStored(zor::Settings a, zor::Settings b) {
  if (a.soundOn != b.soundOn || a.colourMode != b.colourMode || a.outputDevice != b.outputDevice ||
      a.userLevel != b.userLevel || a.answerSymbols != b.answerSymbols) {
    return false;
  }
  for (std::size_t i = 0; i < kFolderCount; ++i) {
    if (std::strncmp(Folder(a, i), Folder(b, i), zor::kFolderStored) != 0) {
      return false;
    }
  }
  return true;
}

void RunDialog() {
  headless::Script script;
  for (int i = 0; i < 12; ++i) {
    script.Key(pc::key::kDown);
  }
  script.Key(pc::key::kEsc).Key(pc::key::Ascii('+'));
  headless::Install(script);
  zor::ApplyColourScheme(zor::settings.colourMode);
  const zor::Settings before = zor::settings;
  Check(zor::RunSettingsDialog() == zor::kSettingsAbandoned, "the dialog saved after Esc");
  Check(std::memcmp(&before, &zor::settings, sizeof before) == 0,
        "the settings changed in a dialog left without saving");
}

// Every expected file missing is named in a message, and saving is declined.
void CheckFiles() {
  headless::Script script;
  for (int i = 0; i < 8; ++i) {
    script.Key(pc::key::Ascii('-'));
  }
  headless::Install(script);
  zor::Settings copy = zor::settings;
  Check(
      !zor::CheckSettingsFiles(copy.tyaDbPath, copy.tyaTextPath, copy.lyrDbPath, copy.lyrTextPath),
      "saving was not declined");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  fuzz::WriteFile("zor.ini", fuzz::Bytes(data, size));
  zor::SetDefaultSettings();
  Check(zor::ReadSettingsFile("zor.ini"), "a present zor.ini was not read");
  const zor::Settings read = zor::settings;
  RunDialog();
  CheckFiles();

  const auto bytes = zor::SettingsFileBytes();
  fuzz::WriteFile("again.ini", {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  zor::SetDefaultSettings();
  Check(zor::ReadSettingsFile("again.ini"), "the stored settings were not read");
  Check(SameAsStored(read, zor::settings), "the settings stored and read again changed");
  return 0;
}
