#pragma once
// The order of one key field: how a key value compares with a stored value of the same type.
// Index chains on disk are in this order, so it must never change; the table reader's searches
// and the access layer's locate compare through it.

#include <cstdint>
#include <span>

#include "platform/collation.h"

namespace database::storage {

// How text key fields compare: whole values, or only as many characters as the key holds.
enum class TKeyMatch : std::uint8_t { Whole, Prefix };

// -1, 0 or 1: `key` against `stored`, both of type `field_type`. Numbers compare by value,
// texts (and BLOBs) by the locale's collation, ignoring case when asked; a Prefix match
// looks at no more of the stored text than the key holds. Other types compare equal.
int CompareKeyField(std::span<const std::uint8_t> key, std::span<const std::uint8_t> stored,
                    TKeyMatch match, bool case_insensitive, std::uint8_t field_type);

// Whether CompareKeyField compares values of `field_type` as texts.
bool ComparesAsText(std::uint8_t field_type);

// CompareKeyField for a text key prepared once for many comparisons: `key` holds the text of
// the key value (KeyValueText).
int CompareKeyText(const platform::TCollationText& key, std::span<const std::uint8_t> stored,
                   TKeyMatch match, bool case_insensitive);

}  // namespace database::storage
