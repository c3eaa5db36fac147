#pragma once
// The type groups of the filter language over the field-type codes: textual, integer,
// numeric, date-time and Boolean, and the ranks that decide an arithmetic result's type.

#include "database/storage/field_types.h"

namespace database::access {

// String, FixedChar, WideString, Guid and the BLOB kinds.
bool IsTextualType(storage::TFieldType type);
// Smallint, Integer, Word, AutoInc.
bool IsIntegerType(storage::TFieldType type);
// The integer kinds, Largeint, Float, Currency.
bool IsNumericType(storage::TFieldType type);
// Date, Time, DateTime.
bool IsDateTimeType(storage::TFieldType type);
// The types whose value is held as a double: Float, Currency, DateTime.
bool IsRealType(storage::TFieldType type);
// Smallint 1, Word 2, Integer and AutoInc 3, Largeint 4, Float 5, Currency 6; 0 otherwise.
int NumericRank(storage::TFieldType type);

}  // namespace database::access
