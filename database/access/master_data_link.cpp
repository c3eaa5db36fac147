#include "database/access/master_data_link.h"

#include "database/access/db_record_data_set.h"
#include "database/access/field_names.h"
#include "database/access/table.h"
#include "platform/error.h"

namespace database::access {

void TMasterDataLink::SetFieldNames(const std::string& names) {
  if (Active()) {
    for (const std::string& name : SplitFieldNames(names)) {
      if (!name.empty()) {
        DataSet()->FieldByName(name);
      }
    }
  }
  field_names_ = names;
}

std::vector<TField*> TMasterDataLink::Fields() const {
  std::vector<TField*> fields;
  if (!Active()) {
    return fields;
  }
  for (const std::string& name : SplitFieldNames(field_names_)) {
    if (!name.empty()) {
      fields.push_back(&DataSet()->FieldByName(name));
    }
  }
  return fields;
}

void TMasterDataLink::ActiveChanged(bool active) {
  if (!detail_.Active()) {
    return;
  }
  if (active) {
    if (!Fields().empty()) {
      detail_.ApplyMasterRange();
    }
  } else if (DataSet() == nullptr || DataSet()->Destroying()) {
    // The master goes away, possibly from its destructor, where nothing may raise: the range
    // is cancelled as far as it can be.
    try {
      detail_.CancelRange();
    } catch (const platform::EError&) {
      // The detail keeps its last order; its own operations report their errors.
    }
  } else {
    detail_.CancelRange();
  }
}

void TMasterDataLink::RecordChanged() {
  if (!detail_.Active() || Fields().empty()) {
    return;
  }
  const TDataSetState state = DataSet()->State();
  // A master being edited or searched shows no settled record yet.
  if (state != dsBrowse) {
    return;
  }
  detail_.ApplyMasterRange();
}

}  // namespace database::access
