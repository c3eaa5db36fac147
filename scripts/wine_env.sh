#!/usr/bin/env bash
# Sourced by the scripts that run Windows programs under Wine: a throw-away Wine prefix with
# the settings of a French Windows (user locale fr-FR: ANSI code page 1252, OEM code page 850).
#   qv_wine_setup [--display]  makes the prefix (WINEPREFIX, in a temporary folder removed on
#                   exit); with --display, on a virtual display (qv_virtual_display) that Wine's
#                   desktop takes from the start
#   qv_wine ARGS    runs a Windows program in it
#   qv_virtual_display  starts a virtual 1366 x 768 display (Xvfb) and exports DISPLAY; it
#                   stops with the prefix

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
  # Wine's desktop, made with the prefix's first program, keeps the display it found then.
  if [ "${1:-}" = --display ]; then
    qv_virtual_display
  fi
  "$(qv_wine_server)" -p
  "$QV_WINE" wineboot -i >/dev/null 2>&1
  # A program that crashes ends with its status, as on a server: no dialog waits for a click.
  "$QV_WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    >/dev/null 2>&1
}

qv_virtual_display() {
  local display_file=$QV_WINE_DIR/display
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$display_file" >/dev/null \
    2>"$QV_WINE_DIR/xvfb.log" &
  QV_XVFB_PID=$!
  export QV_XVFB_PID
  local _
  for _ in $(seq 1 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; cat "$QV_WINE_DIR/xvfb.log" >&2; return 1; }
  DISPLAY=":$(head -n1 "$display_file")"
  export DISPLAY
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
  if [ -n "${QV_XVFB_PID:-}" ]; then
    kill "$QV_XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$QV_WINE_DIR"
}

qv_wine() {
  "$QV_WINE" "$@"
}
