#!/usr/bin/env bash
# Installs qemu-user 8 or later, the emulator of the private i386 emulation
# (scripts/can-run-32bit.sh); older ones cannot run Wine. It comes from the
# default suites where they have it, else on Debian 12 from
# bookworm-backports: the configured one if the sources offer it in any
# form, else one added as an apt source. Only qemu-user itself, without what
# it recommends (qemu-user-binfmt would register some thirty architectures
# with the machine's binfmt_misc).
# Prints each change to the system as it makes it, or one line saying why
# it could not; exits 0 only where a qemu-user that runs Wine is installed.
set -uo pipefail
lib=$(dirname "$0")
# shellcheck source=common.sh
source "$lib/common.sh"
# shellcheck source=i386.sh
source "$lib/i386.sh"
backports=bookworm-backports
backports_list=/etc/apt/sources.list.d/skirmlet-bookworm-backports.list

added_source=""

# A source added for nothing is taken out again, so apt is as it was.
not_installed() {
  local undone=""
  if [ -n "$added_source" ]; then
    as_root rm -f "$backports_list"
    apt_get update -qq >/dev/null 2>&1
    undone="; removed the apt source $backports_list again"
  fi
  echo "qemu-user not installed: $1$undone; the 32-bit release will not be run here"
  exit 1
}

# The version apt would install, or with a suite named, the one that suite has.
candidate() {
  if [ -z "${1:-}" ]; then
    apt-cache policy qemu-user 2>/dev/null | awk '$1 == "Candidate:" { print $2 }'
  else
    apt-cache madison qemu-user 2>/dev/null | awk -F' *[|] *' -v suite=" $1/" 'index($3, suite) { print $2; exit }'
  fi
}

# Suites the configured sources offer packages from, whether or not their
# lists have been fetched.
# shellcheck disable=SC2016 # apt-get's own fields, not the shell's
configured() { apt-get indextargets --no-release-info --format '$(TARGET_OF) $(RELEASE) $(SITE)' 2>/dev/null | awk '$1 == "deb"'; }
configured_suites() { configured | awk '{ print $2 }' | sort -u; }

# Debian's own mirror, as this machine's sources name it for the release.
mirror_of() { configured | awk -v suite="$1" '$2 == suite { print $3; exit }'; }

# Adds bookworm-backports as a source, unless the sources offer it already
# (a second entry for the same suite in another form breaks apt altogether).
offer_backports() {
  configured_suites | grep -qx "$backports" && return 0
  local mirror keyring=/usr/share/keyrings/debian-archive-keyring.gpg options=""
  mirror=$(mirror_of bookworm)
  [ -n "$mirror" ] || not_installed "no Debian mirror for bookworm in the configured sources"
  [ -e "$keyring" ] && options="[signed-by=$keyring] "
  printf '%s\n%s\n' "# Added by Skirmlet's scripts/install-deps.sh for qemu-user alone." \
    "deb ${options}$mirror $backports main" | as_root tee "$backports_list" >/dev/null ||
    not_installed "the apt source $backports_list could not be written"
  added_source=1
  echo "Added the apt source $backports_list ($mirror $backports)"
  # Its exit says nothing of this source: another one may be what failed.
  # Whether this one serves qemu-user is asked of apt next.
  apt_get update -qq >/dev/null 2>&1 || true
}

installed_version() { dpkg-query -W -f='${Version}' qemu-user 2>/dev/null; }

private_i386_emulator >/dev/null && exit 0
can_be_root || not_installed "installing it needs root"
# A source that fails elsewhere on the machine need not stop this one.
apt_get update -qq >/dev/null 2>&1
if qemu_runs_wine "$(candidate)"; then
  apt_get install -y -qq --no-install-recommends qemu-user >/dev/null 2>&1 || not_installed "apt-get could not install it"
  echo "Installed qemu-user $(installed_version), without its recommended packages"
else
  # shellcheck source=/dev/null
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ "$codename" = bookworm ] || not_installed "Debian ${codename:-of this release} has no qemu-user $qemu_min_major or later"
  offer_backports
  qemu_runs_wine "$(candidate "$backports")" ||
    not_installed "$backports, as apt sees it, has no qemu-user $qemu_min_major or later"
  # That one package from backports; everything else stays as it is.
  apt_get install -y -qq --no-install-recommends "qemu-user/$backports" >/dev/null 2>&1 ||
    not_installed "apt-get could not install it from $backports"
  echo "Installed qemu-user $(installed_version) from $backports, without its recommended packages"
fi
private_i386_emulator >/dev/null || not_installed "the installed qemu-user has no qemu-i386 that runs Wine"
