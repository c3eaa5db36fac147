#include "database/storage/record_list.h"

#include <algorithm>

namespace database::storage {

int TRecordList::FindAscending(std::int32_t record_no) const {
  const auto found =
      std::lower_bound(items_.begin(), items_.end(), record_no,
                       [](const RecordRef& ref, std::int32_t no) { return ref.RecordNo < no; });
  if (found == items_.end() || found->RecordNo != record_no) {
    return -1;
  }
  return static_cast<int>(found - items_.begin());
}

int TRecordList::Find(std::int32_t record_no) const {
  const auto found = std::find_if(items_.begin(), items_.end(),
                                  [record_no](const RecordRef& ref) { return ref.RecordNo == record_no; });
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

}  // namespace database::storage
