#include "archive/extraction_target.h"

#include "platform/error.h"
#include "platform/file_system.h"

namespace archive {

TExtractionTarget::TExtractionTarget(std::string path, const TTargetFinish& finish)
    : path_(std::move(path)),
      finish_(finish),
      file_(platform::TFile::Open(path_, platform::TFileAccess::ReadWrite,
                                  platform::TFileShare::Exclusive,
                                  platform::TFileCreation::CreateAlways)) {}

TExtractionTarget::~TExtractionTarget() {
  platform::FileSetDosDateTime(path_, finish_.dos_date, finish_.dos_time);
  if (finish_.flush) {
    try {
      file_.Flush();
    } catch (const platform::EPlatformError&) {
      // A failed flush leaves the data to the system cache, as on fixed disks.
    }
  }
  file_.Close();
  if (!complete_) {
    platform::DeleteFile(path_);
  } else if (finish_.attributes) {
    platform::FileSetAttr(path_, *finish_.attributes);
  }
}

}  // namespace archive
