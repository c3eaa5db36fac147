#pragma once
// The link of a detail cursor to its master: the master's data source and the names of the
// master fields whose current values select the detail's range. Re-applies the range when
// the master's current record changes and cancels it when the master closes or is disabled.
//
// Thread rules: the master's and the detail's thread, which is one.

#include <string>
#include <vector>

#include "database/access/data_source.h"

namespace database::access {

class TField;
class TTable;

// Owned by its detail cursor, which it points at.
class TMasterDataLink final : public TDataLink {
 public:
  explicit TMasterDataLink(TTable& detail) : detail_(detail) {}

  const std::string& FieldNames() const { return field_names_; }
  // Raises "Field '%s' not found" (the master named) when the master is open and lacks one
  // of the names; the names are then unchanged.
  void SetFieldNames(const std::string& names);
  // The master's fields in the order named; empty when the link is inactive or names none.
  std::vector<TField*> Fields() const;

 protected:
  void ActiveChanged(bool active) override;
  void RecordChanged() override;

 private:
  TTable& detail_;  // owns this link
  std::string field_names_;
};

}  // namespace database::access
