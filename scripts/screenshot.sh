#!/usr/bin/env bash
# Shows Skirmlet from a game folder on a Wine virtual desktop (where Wine
# draws the title bar itself) and saves a picture of the dialog.
# Run it inside scripts/with-wine.sh:  screenshot.sh GAME_FOLDER OUTPUT.png
set -euo pipefail
# shellcheck source=lib/wine-desktop.sh
source "$(dirname "$0")/lib/wine-desktop.sh"
folder=$1
output=$2
desktop=480x460
shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT

use_wine_desktop Skirmlet "$desktop"
(cd "$folder" && exec wine Skirmlet.exe >/dev/null 2>&1) &

# The dialog is there once the trimmed desktop holds something of a
# dialog's size, and the same size twice in a row (painting has settled).
previous=""
for _ in $(seq 1 150); do
  sleep 0.2
  capture_wine_desktop "$desktop" "$shot" 2>/dev/null || continue
  size=$(identify -format '%wx%h' "$shot")
  width=${size%x*}
  if [ "$width" -gt 200 ] && [ "$width" -lt 470 ] && [ "$size" = "$previous" ]; then
    cp "$shot" "$output"
    exit 0
  fi
  previous=$size
done
echo "the launcher's dialog did not appear" >&2
exit 1
