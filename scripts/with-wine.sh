#!/usr/bin/env bash
# Runs a command inside a fresh, private Wine prefix on a private X display,
# then ends every Wine process of that prefix and the X server.
#   scripts/with-wine.sh COMMAND [ARGS...]
# Exports WINEPREFIX, DISPLAY, WINEDEBUG and WINEDLLOVERRIDES to the command.
set -euo pipefail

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
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

wineboot -i >/dev/null 2>&1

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
