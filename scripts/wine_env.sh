#!/usr/bin/env bash
# Sourced by the scripts that run Windows programs under Wine: a throw-away Wine prefix with
# the settings of a French Windows (user locale fr-FR: ANSI code page 1252, OEM code page 850).
#   qv_wine_setup   makes the prefix (WINEPREFIX, in a temporary folder removed on exit)
#   qv_wine ARGS    runs a Windows program in it

qv_wine_binary() {
  local candidate
  # The 64-bit loader itself: Debian's "wine" wrapper adds a hint about 32-bit Wine to every
  # program's standard error.
  for candidate in /usr/lib/wine/wine64 wine64 wine; do
    if command -v "$candidate" >/dev/null 2>&1; then
      command -v "$candidate"
      return 0
    fi
  done
  echo "Wine is not installed (Debian package wine64)" >&2
  return 1
}

# Wine takes the user locale from the host's; the host needs the French locale for that.
qv_french_locale() {
  if locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
    return 0
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo localedef -i fr_FR -f UTF-8 fr_FR.UTF-8
}

qv_wine_setup() {
  QV_WINE=$(qv_wine_binary)
  qv_french_locale
  QV_WINE_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qv-wine.XXXXXX")
  export QV_WINE_DIR QV_WINE
  export WINEPREFIX="$QV_WINE_DIR/prefix"
  trap qv_wine_cleanup EXIT
  # No Mono, no Gecko, and no desktop entries made for the shortcuts programs save.
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8
  # One Wine server for the whole run: left to itself it stops a few seconds after its last
  # program, and a program started just then could fail before it began.
  mkdir -p "$WINEPREFIX"
  "$(qv_wine_server)" -p
  "$QV_WINE" wineboot -i >/dev/null 2>&1
}

qv_wine_server() {
  local server
  server=$(dirname "$QV_WINE")/wineserver
  if [ -x "$server" ]; then
    echo "$server"
  else
    command -v wineserver
  fi
}

# Stops the prefix's Wine server (it keeps writing the prefix for a while) and removes it.
qv_wine_cleanup() {
  local server
  server=$(qv_wine_server) && "$server" -k 2>/dev/null || true
  rm -rf "$QV_WINE_DIR"
}

qv_wine() {
  "$QV_WINE" "$@"
}
