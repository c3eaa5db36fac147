/*
 * Sorts field-type codes into the groups the filter evaluator tests. The textual group is whatever
 * the storage key comparison treats as text, and the other groups are fixed lists. Largeint is
 * numeric but not in the integer group.
 */
#include "database/access/expr_types.h"

#include "database/storage/key_compare.h"

namespace database::access {

using namespace storage;

bool IsTextualType(TFieldType type) {
  return ComparesAsText(type);
}

bool IsIntegerType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc;
}

bool IsNumericType(TFieldType type) {
  return IsIntegerType(type) || type == ftLargeint || type == ftFloat || type == ftCurrency;
}

bool IsDateTimeType(TFieldType type) {
  return type == ftDate || type == ftTime || type == ftDateTime;
}

bool IsRealType(TFieldType type) {
  return type == ftFloat || type == ftCurrency || type == ftDateTime;
}

// Ranks rise from Smallint to Currency; any code outside the numeric kinds ranks 0.
int NumericRank(TFieldType type) {
  switch (type) {
    case ftSmallint:
      return 1;
    case ftWord:
      return 2;
    case ftInteger:
    case ftAutoInc:
      return 3;
    case ftLargeint:
      return 4;
    case ftFloat:
      return 5;
    case ftCurrency:
      return 6;
    default:
      return 0;
  }
}

}  // namespace database::access
