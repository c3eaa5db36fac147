#pragma once
// The registry values the installation writes, carried into a Wine prefix's own registry, so
// that the installed product, run under Wine from that prefix, reads them. Where the Windows
// root W is a real prefix (Wine keeps its "system.reg" there) and Wine is installed, a key's
// values are imported as "wine regedit /S" imports a REGEDIT4 file, in the view where a
// 32-bit program reads HKEY_LOCAL_MACHINE (a 64-bit prefix keeps it under Wow6432Node), as the
// Windows build writes them. Elsewhere nothing happens: a bare folder as the root (every test
// that points WINEPREFIX at a temporary folder) never starts Wine. On Windows the registry is
// the real one already, and this does nothing.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One value of a key to import: its name and its string data, or nothing to delete it.
using TWineValue = std::pair<std::string, std::optional<std::string>>;

// Whether W is a Wine prefix and Wine can be started to import into it.
bool WinePrefixReachable();

// Imports into the prefix, under HKEY_LOCAL_MACHINE, key `path` ("\SOFTWARE\Software
// ZELMORIC\", Windows-1252) with `values` set or deleted; with `delete_key`, the key goes
// whole instead. False, having started nothing, when WinePrefixReachable() is false. Raises
// EPlatformError with the reason when Wine cannot be started or its regedit fails.
bool ImportIntoWinePrefix(const std::string& path, const std::vector<TWineValue>& values,
                          bool delete_key);

}  // namespace platform
