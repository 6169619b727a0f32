#!/usr/bin/env bash
# Builds Skirmlet and starts it under Wine in a demo game folder with stub
# game and netplay tools that show how they were started. Without a display
# it runs on a virtual X server and saves a screenshot instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

# A fresh copy of the demo folder, so the committed sample stays as it is.
demo="$root/build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp "$root/demo/lang_0.txt" "$demo/"
# Players run the 32-bit release; where this kernel cannot run 32-bit code,
# the same sources built for x86_64 stand in.
if "$root/scripts/can-run-32bit.sh"; then
  launcher_exe="$root/build/win32/Skirmlet.exe"
  echo "Running the 32-bit release, build/win32/Skirmlet.exe."
else
  launcher_exe="$root/build/win64/Skirmlet.exe"
  echo "This machine cannot run 32-bit code: running the x86_64 build, build/win64/Skirmlet.exe, in place of the release."
fi
cp "$launcher_exe" "$demo/Skirmlet.exe"
for program in efz.exe EFZdotNET_EX-5.exe EFZdotNET_EX.exe; do
  cp "$root/build/win64/tests/wine/stub_tool.exe" "$demo/$program"
done
echo "Demo game folder: $demo"

if [ -n "${DISPLAY:-}" ] && import -window root -crop 1x1+0+0 +repage "$demo/.display-check.png" 2>/dev/null; then
  rm -f "$demo/.display-check.png"
  echo "Starting Skirmlet under Wine; close its window to end the demo."
  cd "$demo"
  WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine Skirmlet.exe
else
  echo "No display: running on a virtual X server."
  "$root/scripts/with-wine.sh" "$root/scripts/screenshot.sh" "$demo" "$demo/skirmlet.png"
  echo "Screenshot of the running launcher: $demo/skirmlet.png"
fi
