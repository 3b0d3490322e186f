// The settings of zor and their file zor.ini: a value read from the file and written to it,
// passed to whoever needs it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zor {

// Room of each folder buffer; the file keeps 40 bytes of it: 39 characters and a zero.
inline constexpr std::size_t kFolderBuffer = 60;
inline constexpr std::size_t kFolderStored = 40;
inline constexpr std::size_t kSettingsFileSize = 245;
inline constexpr const char* kSettingsFileName = "zor.ini";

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

// Sound off, scheme 'c', reports to a file, non-expert, arrows, and every folder empty.
Settings DefaultSettings();
// Reads a settings file laid over the defaults: what a short file lacks keeps its default.
// False, the settings left as they were, when there is no such file.
bool ReadSettingsFile(const char* path, Settings& settings);
// The bytes of the file for the settings.
std::array<unsigned char, kSettingsFileSize> SettingsFileBytes(const Settings& settings);
// Writes the file whole beside the old one and renames it over it: two stations saving at
// once in a shared folder leave one of the two files, never a mixture, and a full disk the
// old one. False when it could not be written.
bool WriteSettingsFile(const char* path, const Settings& settings);

// A folder of the settings as a prefix of file names: its blanks left out.
std::string FolderPrefix(const char (&folder)[kFolderBuffer]);

}  // namespace zor
