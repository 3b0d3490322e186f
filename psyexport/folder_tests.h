// The tables of a working folder: each test's database and comment banks where the folder's
// zor.ini puts them, and vt3's results.
#pragma once

#include <string>
#include <vector>

#include "psyexport/export_tables.h"

namespace psyexport {

// Yampolsky, Leary, Lüscher and vt3, in that order; `vt3Dir` empty for the working folder.
std::vector<TestExport> FolderTests(const std::string& folder, const std::string& vt3Dir);

}  // namespace psyexport
