#!/usr/bin/env bash
# Installs the Debian packages that the build, the demo and the tests need,
# and nothing else: only what is missing, so a second run costs nothing. Each
# change to the system is printed as it is made.
#   scripts/install-deps.sh            everything
#   scripts/install-deps.sh release    only what scripts/release.sh needs
#
# 32-bit Wine (wine32, with i386 as a dpkg architecture) goes in only where
# 32-bit programs run (scripts/can-run-32bit.sh), with qemu-user
# (scripts/lib/install-qemu-user.sh) where they run only under the private
# i386 emulation it asks for.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/common.sh
source "$root/scripts/lib/common.sh"
# shellcheck source=lib/probe.sh
source "$root/scripts/lib/probe.sh"

# A top-level command that has run this already says so to the scripts it
# runs (release.sh in the clones of check-reproducible.sh).
[ -n "${SKIRMLET_DEPS_INSTALLED:-}" ] && exit 0

release_packages=(cmake make g++-mingw-w64-i686 zip)
packages=(
  "${release_packages[@]}" g++ python3 python3-pefile python3-pil googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format shellcheck g++-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb imagemagick unzip
)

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
  if [ -z "$updated" ]; then apt_get update -qq; updated=1; fi
  apt_get install -y -qq "${missing[@]}" >/dev/null
}

# wine32 needs i386 as a dpkg architecture; one added for it that it then
# does not install from is taken out again.
install_wine32() {
  [ -z "$(missing_of wine32:i386)" ] && return 0
  local added=""
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
    echo "Added i386 as a dpkg architecture, for wine32"
    added=1 updated=""
  fi
  install wine32:i386 && return 0
  if [ -n "$added" ]; then
    as_root dpkg --remove-architecture i386 && apt_get update -qq >/dev/null 2>&1
    echo "wine32 could not be installed; removed the i386 dpkg architecture again"
  fi
  return 1
}

if [ "${1:-}" = release ]; then
  install "${release_packages[@]}"
  exit 0
fi
install "${packages[@]}"

# The probe needs gcc, which the list above brings.
answer=$(answer_32bit)
if [ "$(answer_key "$answer")" = no-emulator ] && "$root/scripts/lib/install-qemu-user.sh"; then
  answer=$("$root/scripts/can-run-32bit.sh" --describe) || true
fi
if runs_32bit "$answer"; then
  install_wine32
elif [ -n "$(missing_of wine32:i386)" ]; then
  echo "wine32 not installed: $(no_32bit_words "$answer")"
fi
