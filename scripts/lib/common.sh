# shellcheck shell=bash
# Sourced by the scripts that change the system: how they become root.

# as_root COMMAND [ARGS...]: root runs it as it is, anyone else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get as root, never stopping to ask (sudo would drop the variable, so
# env sets it on the far side).
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

# May this user change the system? Root may; others where sudo needs no password.
can_be_root() { [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; }
