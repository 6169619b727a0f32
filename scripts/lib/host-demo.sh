#!/usr/bin/env bash
# The launcher's main job, shown once: demo_driver types a port into the
# launcher in GAME_FOLDER, presses Host Game and puts the netplay tool's
# window beside it; this script takes the picture and prints what the tool
# was started with and the port line it finds.
# Run it inside scripts/with-wine.sh:
#   host-demo.sh GAME_FOLDER DEMO_DRIVER_EXE PORT OUTPUT.png
set -euo pipefail
# shellcheck source=wine-desktop.sh
source "$(dirname "$0")/wine-desktop.sh"
folder=$1
driver=$2
port=$3
output=$4
desktop=900x420
# with-wine.sh's TMPDIR: removed with its prefix.
work=$(mktemp -d)
driver_pid=""
cleanup() {
  touch "$work/picture-taken"
  if [ -n "$driver_pid" ]; then wait "$driver_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The driver, the launcher and the tool it starts all on one desktop.
use_wine_desktop Demo "$desktop"

# Its log gets what it prints, its failures included (Wine's own messages go
# to Wine's log), and the last lines of Wine's log when it fails.
wine "$driver" "$folder/Skirmlet.exe" "$folder" "$port" "$work/picture-taken" >"$work/driver.log" 2>&1 &
driver_pid=$!
show_driver_log() { tr -d '\r' <"$work/driver.log" | grep -v '^ready$' || true; }

ready() { tr -d '\r' <"$work/driver.log" | grep -q '^ready$'; }
for _ in $(seq 1 600); do
  ready && break
  kill -0 "$driver_pid" 2>/dev/null || break
  sleep 0.2
done
if ! ready; then
  show_driver_log >&2
  echo "the demo did not reach the netplay tool's window" >&2
  exit 1
fi

# Moved windows repaint at once, but give the desktop a moment to settle.
sleep 1
capture_wine_desktop "$desktop" "$output"
touch "$work/picture-taken"
status=0
wait "$driver_pid" || status=$?
driver_pid=""
if [ "$status" -ne 0 ]; then
  show_driver_log >&2
  echo "the demo's driver failed after the picture, exit status $status" >&2
  exit 1
fi

show_driver_log
echo "Port line now in $folder/lang_0.txt: $(iconv -f UTF-16 -t UTF-8 "$folder/lang_0.txt" | tr -d '\r' | grep '^106=')"
