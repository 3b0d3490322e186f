/*
 * Converts the settings to and from a fixed record of 245 bytes: five single-byte values followed
 * by six folder fields. Decode and Encode hold the layout between them and walk the same folder
 * table, so a change to one needs the same change in the other. Reading starts from encoded
 * defaults and overlays the bytes found; writing encodes the whole record in memory and hands it
 * to a file replacement.
 */
#include "core/settings/settings.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/files/file_replace.h"

namespace zor {

namespace {

// The folders in the order of the file, each 40 bytes from offset 5.
constexpr char (Settings::*kFolders[])[kFolderBuffer] = {
    &Settings::tyaDbPath,   &Settings::tyaTextPath, &Settings::lyrDbPath,
    &Settings::lyrTextPath, &Settings::lusDbPath,   &Settings::lusTextPath,
};
constexpr std::size_t kFolderOffset = 5;

// 5 + 6 * 40 = 245: adding a folder without changing the file size stops the build.
static_assert(kFolderOffset + std::size(kFolders) * kFolderStored == kSettingsFileSize);

void Decode(const unsigned char* file, Settings& settings) {
  settings.soundOn = file[0];
  settings.colourMode = static_cast<char>(file[1]);
  settings.outputDevice = file[2];
  settings.userLevel = file[3];
  settings.answerSymbols = file[4];
  for (std::size_t i = 0; i < std::size(kFolders); ++i) {
    char* folder = settings.*kFolders[i];
    // The buffer is longer than the field, and the field's last byte is not copied, so clearing it
    // first guarantees a closing zero even if the file has none.
    std::memset(folder, 0, kFolderBuffer);
    std::memcpy(folder, file + kFolderOffset + i * kFolderStored, kFolderStored - 1);
  }
}

void Encode(const Settings& settings, unsigned char* file) {
  file[0] = settings.soundOn;
  file[1] = static_cast<unsigned char>(settings.colourMode);
  file[2] = settings.outputDevice;
  file[3] = settings.userLevel;
  file[4] = settings.answerSymbols;
  for (std::size_t i = 0; i < std::size(kFolders); ++i) {
    const char* folder = settings.*kFolders[i];
    unsigned char* field = file + kFolderOffset + i * kFolderStored;
    // A folder longer than 39 characters is cut here, which leaves room for the zero. Clearing the
    // field keeps leftover bytes out of the file.
    std::size_t length = strnlen(folder, kFolderStored - 1);
    std::memset(field, 0, kFolderStored);
    std::memcpy(field, folder, length);
  }
}

}  // namespace

Settings DefaultSettings() {
  Settings settings{};
  settings.soundOn = 0;
  settings.colourMode = 'c';
  settings.outputDevice = 1;
  settings.userLevel = 0;
  settings.answerSymbols = 0;
  return settings;
}

bool ReadSettingsFile(const char* path, Settings& settings) {
  std::error_code error;
  std::FILE* file = nullptr;
  // The overload with an error code reports a failed check as false instead of throwing. A
  // directory is turned away here, since on some platforms fopen would open it.
  if (std::filesystem::is_regular_file(path, error)) {
    file = std::fopen(path, "rb");
  }
  if (file == nullptr) {
    return false;
  }
  Settings read = DefaultSettings();
  unsigned char bytes[kSettingsFileSize];
  // The buffer holds the defaults before the read, so a file of three bytes replaces the first
  // three values and leaves the rest. An empty file yields the plain defaults and still counts as
  // read.
  Encode(read, bytes);
  std::size_t length = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  if (length > 0) Decode(bytes, read);
  settings = read;
  return true;
}

std::array<unsigned char, kSettingsFileSize> SettingsFileBytes(const Settings& settings) {
  std::array<unsigned char, kSettingsFileSize> bytes;
  Encode(settings, bytes.data());
  return bytes;
}

bool WriteSettingsFile(const char* path, const Settings& settings) {
  const std::array<unsigned char, kSettingsFileSize> bytes = SettingsFileBytes(settings);
  core::FileReplacement file;
  if (!core::BeginReplacement(path, core::FileContent::kOpen, file)) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file.file);
  return core::FinishReplacement(file);
}

std::string FolderPrefix(const char (&folder)[kFolderBuffer]) {
  std::string prefix;
  // The length is bounded by the buffer in case it holds no zero. Blanks inside the name go as
  // well as those at its ends.
  for (char c : std::string_view(folder, strnlen(folder, kFolderBuffer))) {
    if (c != ' ') prefix += c;
  }
  return prefix;
}

}  // namespace zor
