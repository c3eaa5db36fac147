#pragma once
// The text of a key as the uniqueness message shows it ("Invalid unique field value '%s'"):
// each key field's buffer value in key order, joined by "," with no spaces.

#include <string>

#include "database/storage/field_buffers.h"
#include "database/storage/stored_defs.h"

namespace database::storage {

// Numbers in decimal, booleans "True"/"False", floats with up to 15 significant digits, dates
// "dd/mm/yyyy", times "hh:mm:ss"; a field the buffers lack gives an empty text.
std::string KeyText(const TFieldBuffers& buffers, const TStoredIndexDef& index);

}  // namespace database::storage
