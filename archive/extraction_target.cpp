#include "archive/extraction_target.h"

#include "platform/error.h"
#include "platform/file_system.h"

namespace archive {

TExtractionTarget::TExtractionTarget(std::string path, platform::TFile file,
                                     const TTargetFinish& finish)
    : path_(std::move(path)), finish_(finish), file_(std::move(file)) {}

// Time and attributes go through the open descriptor: no second lookup of the path.
TExtractionTarget::~TExtractionTarget() {
  file_.SetDosDateTime(finish_.dos_date, finish_.dos_time);
  if (finish_.flush) {
    try {
      file_.Flush();
    } catch (const platform::EPlatformError&) {
      // A failed flush leaves the data to the system cache, as on fixed disks.
    }
  }
  if (complete_ && finish_.attributes) {
    file_.SetAttr(*finish_.attributes);
  }
  file_.Close();
  if (!complete_) {
    platform::DeleteFile(path_);
  }
}

}  // namespace archive
