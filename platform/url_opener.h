#pragma once
// Opening a web address in the desktop's browser, behind an interface so that tests and
// headless runs see what would be opened instead of starting a browser. The wizard's finish
// page opens the publisher's pages through it; the desktop implementation lives with the UI.

#include <string>
#include <vector>

namespace platform {

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // Opens `address` (Windows-1252, used as given: no encoding is added). False when no
  // browser could be started for it; the wizard passes over that, a script reports it.
  virtual bool OpenUrl(const std::string& address) = 0;
};

// Opens nothing: keeps every address in the order asked.
class TUrlRecorder final : public IUrlOpener {
 public:
  bool OpenUrl(const std::string& address) override {
    Opened.push_back(address);
    return true;
  }

  std::vector<std::string> Opened;
};

}  // namespace platform
