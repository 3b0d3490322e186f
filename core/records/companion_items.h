// The items table beside a blank database (companions.h describes it): one row per answer of
// every blank with an identity.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "core/dbf/dbf_table.h"
#include "core/records/item_times.h"

namespace core {

inline constexpr zor::DbfField kItemFields[] = {
    {"BLANK_ID", 'C', 36}, {"ITEM", 'N', 3},    {"ANSWER", 'C', 1},
    {"MS", 'N', 10},       {"CHANGES", 'N', 3}, {"PAUSED", 'L', 1},
};

// The items table beside a database: its last extension replaced by "_items.dbf".
std::string CompanionItemsPath(const std::string& databasePath);

// The rows of the blank `id` as the items table holds them, each with its deletion flag.
std::string ItemRowsBytes(std::string_view id, std::span<const ItemRow> rows);

// The rows of the blank `id` in the items table of the held database, the last one of each
// item, in item order.
std::vector<ItemRow> ReadItems(zor::DbfTable& table, std::string_view id);

// Adds the rows of the blank `id` to the items table of the held database.
bool AppendItems(zor::DbfTable& table, std::string_view id, std::span<const ItemRow> rows);
// The same, unless the table holds these very rows already, counted or not: for a store taken
// up where it may have written them before it stopped.
bool EnsureItems(zor::DbfTable& table, std::string_view id, std::span<const ItemRow> rows);

// Keeps of the items table of the database at `databasePath` the rows of the identities
// `kept`, the last one of each item; the database is held.
void TidyItems(const std::string& databasePath, const std::unordered_set<std::string>& kept);

}  // namespace core
