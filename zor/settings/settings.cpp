/*
 * Holds the one settings object the program reads and moves it between memory, defaults and file.
 * Whenever a whole set is loaded, the sound switch is set to match.
 */
#include "zor/settings/settings.h"

#include "platform/base/cp866.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

Settings settings{};

void SetDefaultSettings() {
  settings = DefaultSettings();
  SetSoundOn(false);
}

void LoadSettings() {
  if (!ReadSettingsFile(kSettingsFileName)) {
    ShowMessage(10, "Не найден файл ZOR.INI! Установки проводятся по умолчанию."_cp);
    SetDefaultSettings();
  }
}

bool ReadSettingsFile(const char* path) {
  // On failure this returns before the sound switch is touched, so LoadSettings can still fall
  // back to the defaults.
  if (!ReadSettingsFile(path, settings)) return false;
  SetSoundOn(settings.soundOn == 1);
  return true;
}

std::array<unsigned char, kSettingsFileSize> SettingsFileBytes() {
  return SettingsFileBytes(settings);
}

void SaveSettings() {
  if (!WriteSettingsFile(kSettingsFileName, settings)) {
    ShowMessage(16, "Простите,но записать установки не получается!"_cp);
  }
}

}  // namespace zor
