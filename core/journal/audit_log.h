// The audit log of a working folder: who did what to which blank, and when. One UTF-8 line per
// event, appended under an exclusive lock and synced; each line ends with the SHA-256 of the
// line before it, so that a line removed, edited or moved breaks the chain where it was. It
// names blanks by their identifiers only, never a respondent's name or answers.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr char kAuditLogName[] = "audit.log";

enum class AuditEvent {
  kBlankAdded,
  kBlankCorrected,
  kBlankDeleted,
  kBlankAnalysed,
  kBlankPrinted,
  kBlankExported,
  kPersonErased,
  kSittingBegun,
  kSittingFinished,
};

struct AuditEntry {
  AuditEvent event = AuditEvent::kBlankAdded;
  std::string_view program;  // zor, vt3, kmt, psyexport
  std::string_view test;     // the database's name
  std::string_view blank;    // its BLANK_ID, or what AuditRecordName gives
};

// The name of a blank without an identity: its database and record number (from 1).
std::string AuditRecordName(std::string_view database, std::uint32_t record);

// Appends the entries to the log of `folder` ("" for the current one) as one change; 0, or
// the errno of the step that failed, the log then as it was.
int WriteAudit(const std::string& folder, std::span<const AuditEntry> entries);

// For a program with a screen, where no specified window may tell it: writes the entries, and
// keeps a failure until TellAuditFailures, called once the screen is closed.
void AuditFromScreen(const std::string& folder, std::span<const AuditEntry> entries);
// Tells the kept failures on standard error, as `program`; false when there were any.
bool TellAuditFailures(std::string_view program);

struct AuditCheck {
  int error = 0;                    // the log could not be read: its errno
  std::size_t lines = 0;            // whole lines read
  std::vector<std::size_t> breaks;  // the numbers (from 1) of lines whose chain is broken
};
// Reads the log of `folder` and finds where its chain breaks; a folder without a log has an
// empty, whole one.
AuditCheck CheckAudit(const std::string& folder);

}  // namespace core
