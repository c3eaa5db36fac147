#pragma once
// The file one entry is extracted to, from its creation until the entry is done: whatever the
// decoding does, the file is closed and given the entry's date and time when the target goes,
// and it is removed unless it was marked complete, so a failed, skipped or cancelled entry
// never leaves a half-written file behind.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file.h"

namespace archive {

// What the target gets when it is finished.
struct TTargetFinish {
  std::uint16_t dos_date = 0;  // MS-DOS date and time, local
  std::uint16_t dos_time = 0;
  bool flush = false;                       // flush the file before closing it (removable drives)
  std::optional<std::uint32_t> attributes;  // set on a complete file; none: left as created
};

class TExtractionTarget final {
 public:
  // Takes over `file`, just created at `path` by the extraction, for writing the entry.
  TExtractionTarget(std::string path, platform::TFile file, const TTargetFinish& finish);
  // Finishes the file; never raises.
  ~TExtractionTarget();
  TExtractionTarget(const TExtractionTarget&) = delete;
  TExtractionTarget& operator=(const TExtractionTarget&) = delete;

  platform::TFile& File() { return file_; }
  // The file holds the whole entry: it stays when the target is finished.
  void MarkComplete() { complete_ = true; }

 private:
  std::string path_;
  TTargetFinish finish_;
  platform::TFile file_;
  bool complete_ = false;
};

}  // namespace archive
