/*
 * Works out why the install button stays disabled. The keys of empty mandatory fields, joined by
 * ", ", come first; the telephone length is checked only when none is empty.
 */
#include "app/core/install_enable_rule.h"

#include "app/core/param_fields.h"

namespace app {

std::string InstallDisabledReason(const TInstallValues& values) {
  std::string missing;
  for (const TParamField& field : kParamFields) {
    if (field.mandatory && (values.*field.member).empty()) {
      missing += missing.empty() ? field.key : std::string(", ") + field.key;
    }
  }
  if (!missing.empty()) {
    return missing;
  }
  return values.tel.size() >= kMinTelLength ? std::string() : std::string("Tel");
}

}  // namespace app
