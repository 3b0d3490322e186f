// The settings of zor and their file zor.ini in the current directory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zor {

// Room of each folder buffer; the file keeps 40 bytes of it: 39 characters and a zero.
inline constexpr std::size_t kFolderBuffer = 60;
inline constexpr std::size_t kFolderStored = 40;
inline constexpr std::size_t kSettingsFileSize = 245;

struct Settings {
  std::uint8_t soundOn;        // 0 off, 1 on
  char colourMode;             // 'n', 'm', 'c' or 'u'
  std::uint8_t outputDevice;   // 0 printer, 1 file
  std::uint8_t userLevel;      // 0 non-expert, 1 expert
  std::uint8_t answerSymbols;  // 0-4: the key pair that means yes and no
  // Folders used as prefixes of the file names: empty is the current directory, any other
  // ends with its separator.
  char tyaDbPath[kFolderBuffer];
  char tyaTextPath[kFolderBuffer];
  char lyrDbPath[kFolderBuffer];
  char lyrTextPath[kFolderBuffer];
  char lusDbPath[kFolderBuffer];
  char lusTextPath[kFolderBuffer];
};

extern Settings settings;

// Sets the defaults: sound off, scheme 'c', reports to a file, non-expert, arrows, and
// every folder empty.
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
