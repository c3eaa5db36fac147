/*
 * Returns the first kParamFields entry whose key equals `key` exactly, case included, by linear
 * scan; nullptr if none.
 */
#include "app/core/param_fields.h"

namespace app {

const TParamField* FindParamField(std::string_view key) {
  for (const TParamField& field : kParamFields) {
    if (key == field.key) {
      return &field;
    }
  }
  return nullptr;
}

}  // namespace app
