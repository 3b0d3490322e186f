// The rows a server holds of a folder's table, by key and hash, and the lines of a load sifted
// by them: only what is new or changed is sent, and what is left unseen is gone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace psyexport {

enum class Seen { kNot, kSame, kChanged };

struct HeldRow {
  std::int64_t hash = 0;
  bool hashed = false;  // a row of a schema without hashes has none
  Seen seen = Seen::kNot;
};

// The server's rows of the folder: `text` as COPY … TO STDOUT gave the lines "key\tcopy\thash",
// each turned into "key,copy" (as a load's line holds them) by TakeHeld, which points `rows`
// into it.
struct HeldRows {
  std::string text;
  std::unordered_map<std::string_view, HeldRow> rows;
};
void TakeHeld(HeldRows& held);

// The lines of a load, each `lead`, key, copy and the row, sifted by the rows held: those new
// or changed appended to `send` with the row's hash after the copy, and the identities of
// their blanks (36 characters each) to `ids`.
void SiftLines(HeldRows& held, std::string_view lead, std::string_view lines, std::string& send,
               std::string& ids);

// The rows held that the lines did not have the same: "key\tcopy" lines for COPY.
void AppendGone(const HeldRows& held, std::string& out);

}  // namespace psyexport
