#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 into build-windows/ (or $QV_WINDOWS_BUILD_DIR):
# static dbtool.exe, arctool.exe and quorvex_setup.exe that need no DLL beside them, and the
# engine and tool tests, which scripts/test_windows.sh runs under Wine. Extra arguments go to
# CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=deps.sh
. "$root/scripts/deps.sh"
qv_install_deps
build_dir=${QV_WINDOWS_BUILD_DIR:-$root/build-windows}
cmake -S "$root" -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build_dir" -j "${QV_JOBS:-$(nproc)}"
