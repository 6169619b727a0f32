#!/usr/bin/env bash
# Builds Skirmlet and starts it under Wine in a demo game folder with stub
# game and netplay tools that show how they were started. Without a display
# it runs on a virtual X server, hosts a game on port 7500 the way a player
# does (scripts/host-demo.sh), saves a screenshot and prints what was started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

source "$root/scripts/probe-32bit-once.sh"
probe_32bit_once
"$root/scripts/install-deps.sh"
export SKIRMLET_DEPS_INSTALLED=1
probe_32bit_once
"$root/scripts/build.sh"

# A fresh copy of the demo folder, so the committed sample stays as it is.
demo="$root/build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp "$root/demo/lang_0.txt" "$demo/"
# The 32-bit release where this machine runs 32-bit programs, natively or
# under i386 emulation, else the same sources built 64-bit; the stubs and the
# demo driver match it.
how_32bit=$(how_32bit_runs)
if [ "${how_32bit%%:*}" != none ]; then
  launcher_exe="$root/build/win32/Skirmlet.exe"
  test_programs="$root/build/win32-tests/tests/wine"
  echo "Running the 32-bit release, build/win32/Skirmlet.exe, $(i686_wine_words "$how_32bit")."
else
  launcher_exe="$root/build/win64/Skirmlet.exe"
  test_programs="$root/build/win64/tests/wine"
  echo "32-bit programs do not run here: ${how_32bit#none: }."
  echo "Running the x86_64 build, build/win64/Skirmlet.exe, in place of the release."
fi
cp "$launcher_exe" "$demo/Skirmlet.exe"
for program in efz.exe EFZdotNET_EX-5.exe EFZdotNET_EX.exe; do
  cp "$test_programs/stub_tool.exe" "$demo/$program"
done
echo "Launcher: $launcher_exe"
echo "Demo game folder: $demo"

if [ -n "${DISPLAY:-}" ] && import -window root -crop 1x1+0+0 +repage "$demo/.display-check.png" 2>/dev/null; then
  rm -f "$demo/.display-check.png"
  echo "Starting Skirmlet under Wine; close its window to end the demo."
  cd "$demo"
  WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine Skirmlet.exe
else
  echo "No display: on a virtual X server, host a game on port 7500 as a player would."
  "$root/scripts/with-wine.sh" "$root/scripts/host-demo.sh" "$demo" "$test_programs/demo_driver.exe" 7500 \
    "$demo/skirmlet.png"
  echo "Screenshot of the launcher and the netplay tool it started: $demo/skirmlet.png"
fi
