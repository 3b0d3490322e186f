/*
 * Compares the rows a server holds with the lines of a new load, so that unchanged rows are not
 * sent. TakeHeld indexes the held rows by key and copy, SiftLines marks those it meets and passes
 * on the lines that differ, and AppendGone lists the held rows left without an equal line. The
 * index is made of views into the held text, which must stay unaltered while the index is in use.
 */
#include "psyexport/pg_rows.h"

#include <algorithm>
#include <charconv>

#include "core/records/item_read.h"

namespace psyexport {

namespace {

// FNV-1a of a row's text: a row whose hash is the one the server holds is the one it holds.
struct RowHash {
  std::uint64_t h = 14695981039346656037U;
  void Add(char c) { h = (h ^ static_cast<unsigned char>(c)) * 1099511628211U; }
};

}  // namespace

void TakeHeld(HeldRows& held) {
  held.rows.clear();
  std::string& text = held.text;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end;
    // Split from the right, where the copy and the hash stand: "a\t1\t7" gives the key "a,1" and
    // the hash 7.
    const std::size_t hashAt = text.rfind('\t', end);
    const std::size_t copyAt = hashAt == std::string::npos || hashAt <= at
                                   ? std::string::npos
                                   : text.rfind('\t', hashAt - 1);
    if (copyAt != std::string::npos && copyAt >= at) {
      text[copyAt] = ',';
      HeldRow row;
      const char* first = text.data() + hashAt + 1;
      const char* last = text.data() + end;
      const auto [ptr, ec] = std::from_chars(first, last, row.hash);
      // COPY writes a null hash as \N, which does not parse; such a row never counts as the same
      // and is sent again.
      row.hashed = ec == std::errc() && ptr == last;
      held.rows.emplace(std::string_view(text).substr(at, hashAt - at), row);
    }
    at = end + 1;
  }
}

void SiftLines(HeldRows& held, std::string_view lead, std::string_view lines, std::string& send,
               std::string& ids) {
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t keyAt = at + lead.size();
    const std::size_t keyEnd = lines.find(',', keyAt);
    const std::size_t copyEnd =
        keyEnd == std::string_view::npos ? keyEnd : lines.find(',', keyEnd + 1);
    if (copyEnd == std::string_view::npos) {
      return;  // not a line of a load
    }
    // The line ends at a line end outside quotes: a text may hold one.
    RowHash hash;
    bool quoted = false;
    std::size_t end = copyEnd + 1;
    for (; end < lines.size() && (quoted || lines[end] != '\n'); ++end) {
      // A doubled quote within a text flips the state twice, so the text goes on.
      quoted = quoted != (lines[end] == '"');
      hash.Add(lines[end]);
    }
    const auto value = static_cast<std::int64_t>(hash.h);
    const auto found = held.rows.find(lines.substr(keyAt, copyEnd - keyAt));
    const bool same =
        found != held.rows.end() && found->second.hashed && found->second.hash == value;
    if (found != held.rows.end()) {
      found->second.seen = same ? Seen::kSame : Seen::kChanged;
    }
    const std::size_t next = std::min(end + 1, lines.size());
    if (!same) {
      // With the lead "f,", the line "f,a,1,x" is sent as "f,a,1,H,x", H being the hash of "x"
      // alone.
      send.append(lines, at, copyEnd + 1 - at);
      char number[24];
      char* p = std::to_chars(number, number + sizeof number - 1, value).ptr;
      *p++ = ',';
      send.append(number, p);
      send.append(lines, copyEnd + 1, next - copyEnd - 1);
      if (keyEnd - keyAt == core::kItemIdLength) {
        ids.append(lines, keyAt, core::kItemIdLength);
      }
    }
    at = next;
  }
}

void AppendGone(const HeldRows& held, std::string& out) {
  for (const auto& [key, row] : held.rows) {
    // Changed rows are listed too: the old one must be deleted before its successor takes the same
    // primary key.
    if (row.seen != Seen::kSame) {
      const std::size_t comma = key.rfind(',');
      out.append(key.substr(0, comma));
      out.push_back('\t');
      out.append(key.substr(comma + 1));
      out.push_back('\n');
    }
  }
}

}  // namespace psyexport
