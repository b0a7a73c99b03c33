#!/bin/sh
# Runs a program of the windows build under Wine (CMake's cross-compiling
# emulator for that build):
#
#   wine-run.sh BUILD_DIR PROGRAM [ARGUMENT...]
#   wine-run.sh --stop BUILD_DIR
#
# Wine's prefix is BUILD_DIR/wine, made with wineboot on first use, given
# Wine's own fonts and unmanaged windows; Wine's debug output is off. Windows are shown on an X server of the build's own,
# an Xvfb started on first use and kept running for the programs after
# (BUILD_DIR/xvfb.pid, BUILD_DIR/xvfb.display) until --stop ends it and the
# Wine server. Concurrent first uses wait for each other.
set -eu

if [ "${1:-}" = "--stop" ]; then
  dir=$2
  WINEPREFIX=$dir/wine wineserver -k 2>/dev/null || true
  if [ -s "$dir/xvfb.pid" ]; then
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
  fi
  rm -f "$dir/xvfb.pid" "$dir/xvfb.display"
  exit 0
fi

dir=$1
shift
mkdir -p "$dir"
export WINEPREFIX="$dir/wine" WINEDEBUG=-all WINEARCH=win32
# No download prompts for the .NET and HTML engines, which nothing here uses.
export WINEDLLOVERRIDES="mscoree=;mshtml="

xvfb_running() {
  [ -s "$dir/xvfb.pid" ] && [ -s "$dir/xvfb.display" ] &&
    [ "$(cat "/proc/$(cat "$dir/xvfb.pid")/comm" 2>/dev/null)" = Xvfb ]
}

(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
    # Wine's own fonts (Debian's fonts-wine), where Wine looks for them
    # first: without them "MS Sans Serif" falls back to a wider font and the
    # dialogs' base units are not the 6 x 13 of that face on Windows.
    if [ -d /usr/share/wine/fonts ]; then
      cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    # No window manager runs on the Xvfb: Wine would wait two seconds for one
    # at every top-level window it destroys.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
  fi
  if ! xvfb_running; then
    rm -f "$dir/xvfb.display"
    # Its own session, no terminal and no inherited streams: it outlives this
    # program and holds up nobody waiting for output.
    setsid Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp -noreset \
      8>"$dir/xvfb.display" </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$dir/xvfb.pid"
    tries=0
    until [ -s "$dir/xvfb.display" ]; do
      tries=$((tries + 1))
      if [ $tries -gt 100 ]; then
        echo "wine-run.sh: Xvfb did not start" >&2
        exit 1
      fi
      sleep 0.1
    done
  fi
) 9>"$dir/wine.lock"

export DISPLAY=":$(cat "$dir/xvfb.display")"
exec wine "$@"
