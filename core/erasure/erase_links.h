// What the register and the sittings table tie to a person: her register entries, the blanks
// their sittings stored (by the identities of the companion rows, whatever name and birth date
// the records were given) and the lock a sitting takes on her.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/erasure/erase_person.h"

namespace core {

// The identifiers of the register entries at `registerPath` that the erasure takes, live,
// flagged or in its backup, and the entry named; false when the register cannot be read.
bool RegisterIdsOf(const std::string& registerPath, const ErasedPerson& person,
                   std::vector<std::string>& ids);

// The identities of the blanks the sittings table at `sittingsPath` stored for the
// respondents; a missing table holds none, false when one cannot be read.
bool SittingBlanks(const std::string& sittingsPath, const std::vector<std::string>& respondents,
                   std::set<std::string>& blanks);

// Adds the RecordDigest of each live record of the database at `path` whose companion row
// holds one of the identities; false when the database cannot be read.
bool AddLinkedRecords(const std::string& path, zor::DbfLayout layout,
                      const std::set<std::string>& blanks, std::vector<std::string>& digests);

// The lock file a sitting takes on the respondent in the working folder; empty for an
// identifier that is not a UUID's text, since it becomes part of a path.
std::string SittingLockName(std::string_view respondentId);

}  // namespace core
