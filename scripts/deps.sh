#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need; installs only
# what is missing, so a second run does nothing. Sourced or run by the other scripts.
set -euo pipefail

QV_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  zlib1g-dev libdeflate-dev
  libicu-dev  # benchmarks only: the ICU collator, comparator of the text comparison
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core fonts-liberation
  libbotan-2-dev libsqlite3-dev sqlite3 nlohmann-json3-dev
  libsqlcipher-dev  # benchmarks only: the encrypted peer of the database benchmark
  zip unzip p7zip-full python3
  liblnk-utils  # tests only: lnkinfo, an independent reader of the shortcuts we write
  xvfb xauth x11-apps imagemagick time
  twm xfonts-base xfonts-75dpi x11-utils  # tests only: a small window manager (it needs the fonts), xwininfo
  bindfs  # tests only: a FUSE view of a folder, standing in for a file server
  # The Windows programs: the cross compiler, zlib for it, and Wine with a French locale to
  # run them and to measure Windows' own behaviour.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 locales
  fonts-wine  # tests only: Wine's Tahoma and MS Sans Serif, the fonts of the Win32 window
)

qv_missing_packages() {
  local p
  for p in "${QV_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$p"
    fi
  done
}

qv_install_deps() {
  local missing
  missing=$(qv_missing_packages)
  [ -z "$missing" ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  echo "Installing missing packages:" $missing
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q --no-install-recommends $missing
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  qv_install_deps
fi
