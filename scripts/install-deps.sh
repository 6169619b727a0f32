#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need.
# Only what is missing is installed, so a second run costs nothing.
#
# 32-bit Wine goes in only where the kernel runs 32-bit code: once wine32 is
# installed, Debian's wine wrapper starts the 32-bit loader for every program,
# 64-bit ones included, and on a kernel without 32-bit support that loader
# cannot start at all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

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
if "$root/scripts/can-run-32bit.sh"; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
    updated=""
  fi
  install wine32:i386
fi
