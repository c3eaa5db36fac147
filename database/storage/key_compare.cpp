/*
 * Compares one key field value against a stored one and returns -1, 0 or 1. Numeric types are
 * widened to their storage width, so missing bytes read as zeros, then loaded and compared by
 * value. Text and BLOB types go through the platform collation, and a Prefix match first cuts the
 * stored text to the key's length. A type on neither path compares equal, so it never decides an
 * order.
 */
#include "database/storage/key_compare.h"

#include <string_view>

#include "database/storage/field_types.h"
#include "database/storage/key_value.h"
#include "database/storage/record_format.h"
#include "platform/collation.h"

namespace database::storage {
namespace {

// Brings the collation result into the same -1..1 range as the numeric path; for example, a
// collation result of -7 becomes -1.
int Sign(int value) {
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

template <class T>
int Compare(T key, T stored) {
  if (key == stored) {
    return 0;
  }
  return key < stored ? -1 : 1;
}

}  // namespace

int CompareKeyField(std::span<const std::uint8_t> key, std::span<const std::uint8_t> stored,
                    TKeyMatch match, bool case_insensitive, std::uint8_t field_type) {
  switch (field_type) {
    case ftSmallint:
      return Compare(LoadSmallint(WidenKeyValue<2>(key)), LoadSmallint(WidenKeyValue<2>(stored)));
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime:
      return Compare(LoadInteger(WidenKeyValue<4>(key)), LoadInteger(WidenKeyValue<4>(stored)));
    case ftWord:
      return Compare(LoadWord(WidenKeyValue<2>(key)), LoadWord(WidenKeyValue<2>(stored)));
    case ftBoolean:
      // A boolean compares by its first byte only.
      return Compare(WidenKeyValue<1>(key)[0], WidenKeyValue<1>(stored)[0]);
    case ftFloat:
    case ftCurrency:
    case ftDateTime:
      return Compare(LoadFloat(WidenKeyValue<8>(key)), LoadFloat(WidenKeyValue<8>(stored)));
    case ftLargeint:
      return Compare(LoadLargeint(WidenKeyValue<8>(key)), LoadLargeint(WidenKeyValue<8>(stored)));
    default:
      break;
  }
  // Reached only for types the switch does not handle.
  if (!ComparesAsText(field_type)) {
    return 0;
  }
  // The key is wrapped in a collation text on every call here; a caller comparing one key against
  // many stored values can prepare it once and call CompareKeyText directly.
  return CompareKeyText(platform::TCollationText(KeyValueText(key)), stored, match,
                        case_insensitive);
}

bool ComparesAsText(std::uint8_t field_type) {
  return IsTextType(field_type) || IsBlobType(field_type);
}

int CompareKeyText(const platform::TCollationText& key, std::span<const std::uint8_t> stored,
                   TKeyMatch match, bool case_insensitive) {
  std::string_view stored_text = KeyValueText(stored);
  if (match == TKeyMatch::Prefix) {
    // A stored text shorter than the key compares as it stands: nothing past its end is read.
    stored_text = stored_text.substr(0, key.Text().size());
  }
  return Sign(platform::AnsiCompareText(key, stored_text, case_insensitive));
}

}  // namespace database::storage
