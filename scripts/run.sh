#!/usr/bin/env bash
# Builds Skirmlet and starts it under Wine in a demo game folder with stub
# game and netplay tools that show how they were started. Without a display
# it runs on a virtual X server, hosts a game on port 7500 the way a player
# does (scripts/lib/host-demo.sh), saves a screenshot and prints what was
# started.
# It runs the 32-bit release where this machine runs 32-bit programs
# (scripts/can-run-32bit.sh), else the same sources built for x86_64, and
# says which and why. SKIRMLET_NO_32BIT=1 takes the x86_64 path anywhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=lib/opening.sh
source "$root/scripts/lib/opening.sh"
open_command
"$root/scripts/build.sh"
answer=$SKIRMLET_RUNS_32BIT

# A fresh copy of the demo folder, so the committed sample stays as it is.
demo="$root/build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp "$root/demo/lang_0.txt" "$demo/"
# The stubs and the demo driver match the launcher's build.
if runs_32bit "$answer"; then
  launcher_exe="$root/build/win32/Skirmlet.exe"
  test_programs="$root/build/win32-tests/tests/wine"
  wine_options=(--i686)
  echo "Running the 32-bit release, build/win32/Skirmlet.exe, $(i686_wine_words "$answer")."
else
  launcher_exe="$root/build/win64/Skirmlet.exe"
  test_programs="$root/build/win64/tests/wine"
  wine_options=()
  echo "$(no_32bit_words "$answer")."
  echo "Running the x86_64 build, build/win64/Skirmlet.exe, in place of the release, under Wine's 64-bit loader."
fi
cp "$launcher_exe" "$demo/Skirmlet.exe"
for program in efz.exe EFZdotNET_EX-5.exe EFZdotNET_EX.exe; do
  cp "$test_programs/stub_tool.exe" "$demo/$program"
done
echo "Launcher: $launcher_exe"
echo "Demo game folder: $demo"

if [ -n "${DISPLAY:-}" ] && import -window root -crop 1x1+0+0 +repage "$demo/.display-check.png" 2>/dev/null; then
  rm -f "$demo/.display-check.png"
  echo "Starting Skirmlet under Wine, in a fresh Wine prefix under build/; close its window to end the demo."
  # shellcheck disable=SC2016 # expanded by the inner shell
  "$root/scripts/with-wine.sh" "${wine_options[@]}" --on-screen sh -c 'cd "$1" && wine Skirmlet.exe' sh "$demo"
else
  echo "No display: on a virtual X server, host a game on port 7500 as a player would."
  "$root/scripts/with-wine.sh" "${wine_options[@]}" "$root/scripts/lib/host-demo.sh" "$demo" \
    "$test_programs/demo_driver.exe" 7500 "$demo/skirmlet.png"
  echo "Screenshot of the launcher and the netplay tool it started: $demo/skirmlet.png"
fi
