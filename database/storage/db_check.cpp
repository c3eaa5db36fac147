/*
 * Runs a full check by handing the open file reader to a new TChecker and returning its report.
 */
#include "database/storage/db_check.h"

#include "database/storage/db_checker.h"

namespace database::storage {

TCheckReport CheckDatabase(TDBFileIO& file_io) {
  return TChecker(file_io).Run();
}

}  // namespace database::storage
