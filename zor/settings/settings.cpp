#include "zor/settings/settings.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/cp866.h"
#include "platform/file_replace.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

Settings settings{};

namespace {

constexpr const char* kFileName = "zor.ini";

// The folders in the order of the file, each 40 bytes from offset 5.
constexpr char (Settings::*kFolders[])[kFolderBuffer] = {
    &Settings::tyaDbPath,   &Settings::tyaTextPath, &Settings::lyrDbPath,
    &Settings::lyrTextPath, &Settings::lusDbPath,   &Settings::lusTextPath,
};
constexpr std::size_t kFolderOffset = 5;

static_assert(kFolderOffset + std::size(kFolders) * kFolderStored == kSettingsFileSize);

void Decode(const unsigned char* file) {
  settings.soundOn = file[0];
  settings.colourMode = static_cast<char>(file[1]);
  settings.outputDevice = file[2];
  settings.userLevel = file[3];
  settings.answerSymbols = file[4];
  SetSoundOn(settings.soundOn == 1);
  for (std::size_t i = 0; i < std::size(kFolders); ++i) {
    char* folder = settings.*kFolders[i];
    std::memset(folder, 0, kFolderBuffer);
    std::memcpy(folder, file + kFolderOffset + i * kFolderStored, kFolderStored - 1);
  }
}

void Encode(unsigned char* file) {
  file[0] = settings.soundOn;
  file[1] = static_cast<unsigned char>(settings.colourMode);
  file[2] = settings.outputDevice;
  file[3] = settings.userLevel;
  file[4] = settings.answerSymbols;
  for (std::size_t i = 0; i < std::size(kFolders); ++i) {
    const char* folder = settings.*kFolders[i];
    unsigned char* field = file + kFolderOffset + i * kFolderStored;
    std::size_t length = strnlen(folder, kFolderStored - 1);
    std::memset(field, 0, kFolderStored);
    std::memcpy(field, folder, length);
  }
}

}  // namespace

void SetDefaultSettings() {
  settings.soundOn = 0;
  settings.colourMode = 'c';
  settings.outputDevice = 1;
  settings.userLevel = 0;
  settings.answerSymbols = 0;
  SetSoundOn(false);
  for (auto folder : kFolders) {
    std::memset(settings.*folder, 0, kFolderBuffer);
  }
}

void LoadSettings() {
  if (!ReadSettingsFile(kFileName)) {
    ShowMessage(10, "Не найден файл ZOR.INI! Установки проводятся по умолчанию."_cp);
    SetDefaultSettings();
  }
}

bool ReadSettingsFile(const char* path) {
  std::error_code error;
  std::FILE* file = nullptr;
  if (std::filesystem::is_regular_file(path, error)) {
    file = std::fopen(path, "rb");
  }
  if (file == nullptr) {
    return false;
  }
  // A short file is laid over the defaults: what it lacks keeps its default.
  SetDefaultSettings();
  unsigned char bytes[kSettingsFileSize];
  Encode(bytes);
  std::size_t length = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  if (length > 0) Decode(bytes);
  return true;
}

std::array<unsigned char, kSettingsFileSize> SettingsFileBytes() {
  std::array<unsigned char, kSettingsFileSize> bytes;
  Encode(bytes.data());
  return bytes;
}

void SaveSettings() {
  const std::array<unsigned char, kSettingsFileSize> bytes = SettingsFileBytes();
  // Written whole beside the old file and renamed over it: two stations saving at once in a
  // shared folder leave one of the two files, never a mixture, and a full disk the old one.
  pc::FileReplacement file;
  bool written = pc::BeginReplacement(kFileName, file);
  if (written) {
    std::fwrite(bytes.data(), 1, bytes.size(), file.file);
    written = pc::FinishReplacement(file);
  }
  if (!written) {
    ShowMessage(16, "Простите,но записать установки не получается!"_cp);
  }
}

}  // namespace zor
