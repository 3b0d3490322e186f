#include "psyexport/folder_tests.h"

#include "core/records/blank_database.h"
#include "core/settings/settings.h"

namespace psyexport {

namespace {

// A path of the settings is taken from the working folder unless it is absolute.
std::string InFolder(const std::string& folder, const std::string& path) {
  return !path.empty() && path[0] == '/' ? path : folder + "/" + path;
}

// A text folder of the settings as zor takes it, without its blanks.
std::string TextFolder(const std::string& folder, const char (&setting)[zor::kFolderBuffer]) {
  return InFolder(folder, zor::FolderPrefix(setting));
}

}  // namespace

std::vector<TestExport> FolderTests(const std::string& folder, const std::string& vt3Dir) {
  zor::Settings settings = zor::DefaultSettings();
  zor::ReadSettingsFile((folder + "/zor.ini").c_str(), settings);
  // In the working folder a missing Vt3.dbf only means that vt3 never ran there; in a folder
  // named for it, it is missed.
  const Absence vt3Absence = vt3Dir.empty() ? Absence::kNote : Absence::kFault;
  std::vector<TestExport> tests;
  tests.push_back(
      YampolskyExport(InFolder(folder, zor::BlankDatabasePath(zor::TestKind::kYampolsky, settings)),
                      TextFolder(folder, settings.tyaTextPath)));
  tests.push_back(
      LearyExport(InFolder(folder, zor::BlankDatabasePath(zor::TestKind::kLeary, settings)),
                  TextFolder(folder, settings.lyrTextPath)));
  tests.push_back(
      LuscherExport(InFolder(folder, zor::BlankDatabasePath(zor::TestKind::kLuscher, settings)),
                    TextFolder(folder, settings.lusTextPath)));
  tests.push_back(Vt3Export((vt3Dir.empty() ? folder : vt3Dir) + "/Vt3.dbf", vt3Absence));
  return tests;
}

}  // namespace psyexport
