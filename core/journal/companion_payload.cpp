/*
 * Writes a blank's companion into a journal payload and reads it back; both functions must go
 * through the fields in the same order and widths, since nothing between them says which field
 * comes next.
 */
#include "core/journal/companion_payload.h"

namespace core {

void PutCompanion(PayloadWriter& w, const BlankCompanion& blank) {
  w.Text(blank.id);
  w.U64(static_cast<std::uint64_t>(blank.started));
  w.U64(static_cast<std::uint64_t>(blank.finished));
  w.Text(blank.station);
  w.U16(blank.pauses);
  w.U64(static_cast<std::uint64_t>(blank.corrected));
  w.U16(static_cast<std::uint16_t>(blank.items.size()));
  for (const ItemRow& item : blank.items) {
    w.U16(item.item);
    w.U8(static_cast<std::uint8_t>(item.answer));
    w.U32(item.ms);
    w.U16(item.changes);
    w.U8(item.paused ? 1 : 0);
  }
}

void ReadCompanion(PayloadReader& r, BlankCompanion& blank) {
  if (r.ok && !r.Done()) {
    blank.id = r.Text();
    blank.started = static_cast<std::int64_t>(r.U64());
    blank.finished = static_cast<std::int64_t>(r.U64());
    blank.station = r.Text();
    blank.pauses = r.U16();
    blank.corrected = static_cast<std::int64_t>(r.U64());
  }
  if (r.ok && !r.Done()) {
    // The count is two bytes, so even a damaged one makes at most 65535 rows before the first is
    // read.
    blank.items.resize(r.U16());
    for (ItemRow& item : blank.items) {
      item.item = r.U16();
      item.answer = static_cast<char>(r.U8());
      item.ms = r.U32();
      item.changes = r.U16();
      item.paused = r.U8() != 0;
    }
  }
}

}  // namespace core
