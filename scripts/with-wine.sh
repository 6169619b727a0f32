#!/usr/bin/env bash
# Runs a command inside a fresh, private Wine prefix on a private X display,
# then ends every Wine process of that prefix and the X server.
#   scripts/with-wine.sh [--i686] COMMAND [ARGS...]
# Exports WINEPREFIX, DISPLAY, WINEDEBUG and WINEDLLOVERRIDES to the command.
# Without --i686, the command's wine is Wine's 64-bit loader, for x86_64
# programs: it needs no 32-bit support anywhere. With --i686, the command may
# start 32-bit programs too, through Debian's wine, the way this machine runs
# them (scripts/lib/run-32bit.sh: in a namespace with an i386 emulator of its
# own where that is the way); where they do not run here, it says why and
# exits 125.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

case ${1:-} in
  --i686) shift; exec "$root/scripts/lib/run-32bit.sh" "$0" --i686-ready "$@" ;;
  --i686-ready) shift ;; # from the line above, where 32-bit programs now run
  *) export PATH="$root/scripts/lib/wine64:$PATH" ;;
esac

work=$(mktemp -d /tmp/skirmlet-wine.XXXXXX)
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, so nothing depends on (or disturbs) the user's screen.
# Xvfb picks a free number itself (taking its lock file, so two runs never
# share one) and writes it to the pipe once it accepts clients; if it cannot
# start, it exits and the read finds the pipe closed with nothing in it.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
xvfb_pid=$!
display=""
read -r display <"$work/display" || true
if ! [[ $display =~ ^[0-9]+$ ]]; then
  echo "with-wine.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

wine wineboot -i >/dev/null 2>&1

# Wine draws caption buttons with its Marlett font and maps "MS Shell Dlg" to
# its Tahoma. It looks for its own fonts at an NT path of its data folder
# ("Z:\usr\share\wine\../fonts"), which does not resolve, so without help it
# finds neither and draws the buttons as the letters "0 1 r". A font in the
# prefix's Windows folder is always found.
wine_fonts=/usr/share/wine/fonts
if [ -d "$wine_fonts" ]; then
  cp "$wine_fonts"/*.ttf "$wine_fonts"/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi

"$@"
