// A stored blank's companion as the storing record of a journal holds it, after the record:
// the identity (text), when the test began and ended (8 each), the station (text), the pauses
// (2) and when it was corrected (8; 0 never); then the item rows: their number (2), each its
// item (2), answer (1), milliseconds (4), changes (2) and whether it follows a pause (1).
// A journal written before blanks had companions ends before the identity, one written before
// answers had milliseconds before the item rows.
#pragma once

#include "core/journal/record_log.h"
#include "core/records/companions.h"

namespace core {

void PutCompanion(PayloadWriter& w, const BlankCompanion& blank);
// What of the companion the rest of the payload holds; a payload that ends early leaves the
// rest as it was.
void ReadCompanion(PayloadReader& r, BlankCompanion& blank);

}  // namespace core
