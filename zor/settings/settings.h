// The settings zor runs with: read from zor.ini in the current directory at the start,
// changed by the settings dialog and saved back there.
#pragma once

#include <array>

#include "core/settings/settings.h"

namespace zor {

extern Settings settings;

// Takes the defaults.
void SetDefaultSettings();
// Reads zor.ini; without it shows a message and takes the defaults.
void LoadSettings();
// Reads a settings file laid over the defaults, without the screen; false, the settings left
// as they were, when there is no such file.
bool ReadSettingsFile(const char* path);
// Writes zor.ini; a failure is shown to the user.
void SaveSettings();
// The bytes of zor.ini for the settings as they are.
std::array<unsigned char, kSettingsFileSize> SettingsFileBytes();

}  // namespace zor
