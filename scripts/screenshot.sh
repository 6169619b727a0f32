#!/usr/bin/env bash
# Shows Skirmlet from a game folder on a Wine virtual desktop (where Wine
# draws the title bar itself) and saves a picture of the dialog.
# Run it inside scripts/with-wine.sh:  screenshot.sh GAME_FOLDER OUTPUT.png
set -euo pipefail
folder=$1
output=$(realpath -m "$2")
desktop=480x460
shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT

cd "$folder"
wine explorer "/desktop=Skirmlet,$desktop" Skirmlet.exe >/dev/null 2>&1 &

# The dialog is there once the trimmed desktop holds something of a
# dialog's size, and the same size twice in a row (painting has settled).
previous=""
for _ in $(seq 1 150); do
  sleep 0.2
  import -window root -crop "$desktop+0+0" +repage "$shot" 2>/dev/null || continue
  size=$(convert "$shot" -trim +repage -format '%wx%h' info: 2>/dev/null)
  width=${size%x*}
  if [ "$width" -gt 200 ] && [ "$width" -lt 470 ] && [ "$size" = "$previous" ]; then
    convert "$shot" -trim +repage "$output"
    exit 0
  fi
  previous=$size
done
echo "the launcher's dialog did not appear" >&2
exit 1
