#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need.
# Only what is missing is installed, so a second run costs nothing.
#
# 32-bit Wine goes in only where 32-bit programs run, natively or, where the
# kernel refuses them, under the i386 emulation that
# scripts/set-up-i386-emulation.sh sets up (SKIRMLET_NO_I386_EMULATION=1 says
# not to): once wine32 is installed, Debian's wine wrapper starts the 32-bit
# loader for every program, 64-bit ones included, and where 32-bit programs
# do not run that loader cannot start at all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# A top-level command that has run this already says so to the scripts it
# runs (release.sh in the clones of check-reproducible.sh).
[ -n "${SKIRMLET_DEPS_INSTALLED:-}" ] && exit 0

packages=(
  cmake make g++ python3 python3-pefile python3-pil googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb imagemagick zip unzip
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
updated=""

missing_of() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
  done
}

install() {
  local missing
  mapfile -t missing < <(missing_of "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ -z "$updated" ]; then $sudo apt-get update -qq; updated=1; fi
  $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

install "${packages[@]}"

# The probe needs gcc, which the list above brings; a top-level command that
# has probed already hands its answer down instead.
how_32bit_runs=$("$root/scripts/can-run-32bit.sh" --describe) || true
case $how_32bit_runs in
  "none: the kernel refuses 32-bit code and"*)
    if "$root/scripts/set-up-i386-emulation.sh"; then
      how_32bit_runs=$(env -u SKIRMLET_RUNS_32BIT "$root/scripts/can-run-32bit.sh" --describe) || true
    fi
    ;;
  none:*) echo "i386 emulation not set up: ${how_32bit_runs#none: }" ;;
esac
case $how_32bit_runs in
  native | emulated*)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      $sudo dpkg --add-architecture i386
      updated=""
    fi
    install wine32:i386
    ;;
esac
