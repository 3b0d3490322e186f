// Writes zor.ini with the default settings, so that a new working folder starts without the
// missing-settings message: mkini FILE.
#include <array>
#include <cstdio>

#include "core/settings/settings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkini FILE\n");
    return 2;
  }
  const std::array<unsigned char, zor::kSettingsFileSize> bytes =
      zor::SettingsFileBytes(zor::DefaultSettings());
  std::FILE* f = std::fopen(argv[1], "wb");
  bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f != nullptr && std::fclose(f) != 0) {
    ok = false;
  }
  if (!ok) {
    std::fprintf(stderr, "mkini: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
