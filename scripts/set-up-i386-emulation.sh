#!/usr/bin/env bash
# Sets up i386 user-mode emulation, for a kernel that refuses 32-bit code, so
# that 32-bit Wine, and with it the release exe, runs here after all:
#   1. qemu-user-static 8 or later (older ones cannot run Wine): from the
#      default suites where they have it, else on Debian 12 from
#      bookworm-backports, added as an apt source and used for this one
#      package only;
#   2. binfmt_misc mounted, if it is not;
#   3. i386 ELF programs registered there to run through that emulator, as
#      "skirmlet-i386", unless the package did so itself.
# An i386 registration that was there before is left alone, and nothing is
# set up then.
# Prints one line, what it set up or why it could not, and exits 0 only when
# emulation is in place. Called by scripts/install-deps.sh; undone as the
# README says.
set -uo pipefail

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
source "$(dirname "$0")/binfmt-i386.sh"
registration=skirmlet-i386
backports_list=/etc/apt/sources.list.d/skirmlet-bookworm-backports.list

done_steps=()

not_set_up() {
  echo "i386 emulation not set up: $1; the 32-bit release will not be run here"
  exit 1
}

major_of() { sed -e 's/^[0-9]*://' -e 's/[^0-9].*//' <<<"$1"; }

at_least_8() { [ -n "$1" ] && [ "$(major_of "$1")" -ge 8 ] 2>/dev/null; }

installed_qemu() { dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null; }

# The version apt would install, or with a suite named, the one that suite has.
candidate_qemu() {
  if [ -z "${1:-}" ]; then
    apt-cache policy qemu-user-static 2>/dev/null | awk '$1 == "Candidate:" { print $2 }'
  else
    apt-cache madison qemu-user-static 2>/dev/null | awk -F' *[|] *' -v suite=" $1/" 'index($3, suite) { print $2; exit }'
  fi
}

# Debian's own mirror, as this machine's sources name it for the release.
mirror_of() {
  apt-get indextargets --format '$(SITE)' "RELEASE: $1" 'COMPONENT: main' 'IDENTIFIER: Packages' 2>/dev/null | head -n 1
}

add_backports() {
  local mirror keyring=/usr/share/keyrings/debian-archive-keyring.gpg options=""
  mirror=$(mirror_of bookworm)
  [ -n "$mirror" ] || return 1
  [ -e "$keyring" ] && options="[signed-by=$keyring] "
  printf '%s\n%s\n' \
    "# Added by Skirmlet's scripts/install-deps.sh for qemu-user-static alone." \
    "deb ${options}$mirror bookworm-backports main" | $sudo tee "$backports_list" >/dev/null || return 1
  $sudo apt-get update -qq >/dev/null 2>&1
}

install_qemu() {
  local codename version
  at_least_8 "$(installed_qemu)" && return 0
  $sudo apt-get update -qq >/dev/null 2>&1
  if at_least_8 "$(candidate_qemu)"; then
    $sudo apt-get install -y -qq qemu-user-static >/dev/null 2>&1 || not_set_up "qemu-user-static did not install"
  else
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ "$codename" = bookworm ] || not_set_up "Debian ${codename:-of this release} has no qemu-user-static 8 or later"
    add_backports || not_set_up "bookworm-backports could not be added as an apt source"
    at_least_8 "$(candidate_qemu bookworm-backports)" || not_set_up "bookworm-backports has no qemu-user-static 8 or later"
    # That one package from backports; everything else stays as it is.
    $sudo apt-get install -y -qq qemu-user-static/bookworm-backports >/dev/null 2>&1 ||
      not_set_up "qemu-user-static did not install from bookworm-backports"
    done_steps+=("apt source $backports_list")
  fi
  version=$(installed_qemu)
  done_steps+=("qemu-user-static $version")
}

mount_binfmt() {
  [ -e "$binfmt/register" ] && return 0
  $sudo mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
    not_set_up "binfmt_misc could not be mounted (a container may not mount it)"
  done_steps+=("binfmt_misc mounted")
}

emulator_path() {
  local path
  for path in /usr/bin/qemu-i386-static /usr/bin/qemu-i386; do
    [ -x "$path" ] && { echo "$path"; return 0; }
  done
  return 1
}

register() {
  local existing emulator
  # On a machine that runs systemd, the package registers qemu itself.
  if existing=$(i386_registration); then
    done_steps+=("i386 programs registered in binfmt_misc by the package, as $existing")
    return 0
  fi
  emulator=$(emulator_path) || not_set_up "qemu-user-static has no qemu-i386"
  # F: the kernel opens the emulator now, so the registration holds in any
  # mount namespace and chroot.
  printf ':%s:M::%s:%s:%s:F\n' "$registration" "$(binfmt_escapes "$i386_magic_hex")" \
    "$(binfmt_escapes "$i386_mask_hex")" "$emulator" |
    $sudo tee "$binfmt/register" >/dev/null 2>&1 || not_set_up "the kernel refused the i386 registration"
  done_steps+=("i386 programs registered in binfmt_misc as $registration, run by $emulator")
}

if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  not_set_up "it needs root"
fi
# Since the kernel refuses 32-bit code, a registration already there does not
# run it: it may be disabled, or its emulator gone. Either way it
# is the machine's own, enabled or not, and stays as it is.
if existing=$(i386_registration); then
  not_set_up "binfmt_misc has an i386 registration already, $existing, that does not run i386 programs; it is left as it is"
fi
mount_binfmt
install_qemu
register
(IFS=';'; echo "i386 emulation set up:${done_steps[*]/#/ }")
