// The rows of a blank database's items table (companion_items.h) for a list of blanks: each
// blank's in item order, the last live row of an item counting, the blanks in the order of the
// list. Streamed, without holding rows: after a store and a pack a blank's rows follow each
// other in item order and the blanks come in the order of their records, and the table is read
// once. When they do not, as after a correction or another tool's edit, the same read has kept
// where each blank's rows are, and they are read again from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/records/companion_items.h"
#include "core/records/companions.h"

namespace core {

inline constexpr std::size_t kItemRowLength = RowOffsets(kItemFields).back();
inline constexpr std::size_t kItemIdLength = 36;

// The cells of a whole row of the items table; a number that is not one is missing (-1).
struct ItemCells {
  std::string_view id;
  std::int32_t item = -1;
  char answer = ' ';
  std::int64_t ms = -1;
  std::int32_t changes = -1;
  std::int32_t paused = -1;  // 1 true, 0 false, -1 neither
};
ItemCells ItemCellsOf(const char* row);
// A logical cell as a number: 1 true, 0 false, -1 neither.
std::int32_t LogicalOf(char stored);

enum class ItemReadResult { kRead, kNoTable, kUnreadable };

// What the read hands on.
struct ItemSink {
  // Whole live rows of the items table, with their deletion flags, in the order wanted; the
  // callee may take the string's bytes (swap it) and leave another in its place.
  std::function<void(std::string& rows)> rows;
  // The rows handed so far are void: the same rows come again, from the first, in order.
  std::function<void()> again;
};

// The rows of the blanks `ids` (their identities, 36 characters each, one after another) from
// the items table at `path`. A row whose identity none of them has is left out, as are rows
// flagged deleted or whose item is not a number.
ItemReadResult ReadItemsInOrder(const std::string& path, std::string_view ids,
                                const ItemSink& sink);

}  // namespace core
