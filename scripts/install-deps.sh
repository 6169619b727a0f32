#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, and
# nothing else: only what is missing, so a second run costs nothing. Each
# change to the system is printed as it is made.
#
# 32-bit Wine (wine32) goes in only where 32-bit programs run
# (scripts/can-run-32bit.sh): natively, under the machine's own i386
# emulator, or, where the kernel refuses them, under qemu-user, which is
# installed for it (scripts/lib/install-qemu-user.sh) and run by the
# project's commands in a namespace of their own. Nothing is registered in
# the machine's binfmt_misc. SKIRMLET_NO_I386_EMULATION=1 says not to
# emulate; SKIRMLET_NO_32BIT=1, not to take the 32-bit path at all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/common.sh"
source "$root/scripts/lib/probe.sh"

# A top-level command that has run this already says so to the scripts it
# runs (release.sh in the clones of check-reproducible.sh).
[ -n "${SKIRMLET_DEPS_INSTALLED:-}" ] && exit 0

packages=(
  cmake make g++ python3 python3-pefile python3-pil googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb imagemagick zip unzip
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

install "${packages[@]}"

# The probe needs gcc, which the list above brings.
answer=$(answer_32bit)
if [ "$(answer_key "$answer")" = no-emulator ] && "$root/scripts/lib/install-qemu-user.sh"; then
  answer=$("$root/scripts/can-run-32bit.sh" --describe) || true
fi
if runs_32bit "$answer"; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
    echo "Added i386 as a dpkg architecture, for wine32"
    updated=""
  fi
  install wine32:i386
else
  [ -n "$(missing_of wine32:i386)" ] && echo "wine32 not installed: $(no_32bit_words "$answer")"
fi
exit 0
