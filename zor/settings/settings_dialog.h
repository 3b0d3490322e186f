// The settings dialog: a form over a copy of the settings, which go back into them only when
// the user saves.
#pragma once

namespace zor {

// How RunSettingsDialog ended.
inline constexpr int kSettingsSaved = 0;      // the settings hold the new values
inline constexpr int kSettingsAbandoned = 1;  // the settings are as they were

int RunSettingsDialog();

// Names every expected file missing under the folders, whose blanks are first removed in
// place, then asks whether to save. True when the user agrees; a missing file does not
// prevent it.
bool CheckSettingsFiles(char* tyaDbPath, char* tyaTextPath, char* lyrDbPath, char* lyrTextPath);

}  // namespace zor
