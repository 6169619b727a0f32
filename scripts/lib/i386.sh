# shellcheck shell=bash
# i386 programs and the emulator that runs them where the kernel will not:
# what a binfmt_misc registration for them matches, how to find one, and
# which qemu-user can run Wine. Sourced by can-run-32bit.sh,
# check-probe32.sh, install-qemu-user.sh and i386-namespace.sh.
binfmt=/proc/sys/fs/binfmt_misc
# An i386 ELF executable or shared object, whatever its OS/ABI bytes, in hex
# as binfmt_misc shows them.
i386_magic_hex=7f454c4601010100000000000000000002000300
i386_mask_hex=fffffffffffefe00fffffffffffffffffeffffff

# The status of a probe that tools/archfilter's i386-only filter killed: an
# emulator ran it, making 64-bit calls.
# shellcheck disable=SC2034 # read by the scripts that source this
sigsys=$((128 + 31))
# Runs a probe without the shell's own note of its death by a signal.
quietly() { { "$@"; } 2>/dev/null; }

# Prints the name of a registration with the i386 magic, enabled or not, or
# with "enabled" only of an enabled one; fails where there is none.
i386_registration() {
  local entry
  for entry in "$binfmt"/*; do
    grep -qx "magic $i386_magic_hex" "$entry" 2>/dev/null || continue
    if [ "${1:-}" = enabled ] && ! grep -qx enabled "$entry"; then continue; fi
    echo "${entry##*/}"
    return 0
  done
  return 1
}

# The line that registers i386 programs to EMULATOR as NAME. F: the kernel
# opens the emulator at once, so the registration holds whatever the
# programs' own mount namespace and root.
i386_register_line() {
  local name=$1 emulator=$2
  printf ':%s:M::%s:%s:%s:F\n' "$name" "$(binfmt_escapes "$i386_magic_hex")" \
    "$(binfmt_escapes "$i386_mask_hex")" "$emulator"
}

# Hex bytes in the \xNN form that binfmt_misc's register file reads.
binfmt_escapes() { sed 's/../\\x&/g' <<<"$1"; }

# Older qemu-user cannot run Wine: its first fixed mapping comes back at
# another address and Wine stops with "failed to map the shared user data".
qemu_min_major=8

# "X.Y" of a qemu-user version text such as "qemu-i386 version 10.0.2 (...)",
# or of a Debian package version such as "1:10.0.2+ds-2".
qemu_major_minor() { sed -n 's/^\(.* version \)\{0,1\}\([0-9]*:\)\{0,1\}\([0-9][0-9]*\)\.\([0-9][0-9]*\).*/\3.\4/p' <<<"$1" | head -n 1; }

# Does qemu-user X.Y (or a package version) run Wine?
qemu_runs_wine() {
  local version
  version=$(qemu_major_minor "$1")
  [ -n "$version" ] && [ "${version%%.*}" -ge "$qemu_min_major" ]
}

# The installed i386 emulator the project's private registration uses, one
# that runs Wine: prints its path and version ("PATH X.Y"); fails where none is.
private_i386_emulator() {
  local path version
  for path in /usr/bin/qemu-i386 /usr/bin/qemu-i386-static; do
    [ -x "$path" ] || continue
    version=$(qemu_major_minor "$("$path" --version 2>/dev/null | head -n 1)")
    if qemu_runs_wine "$version"; then
      echo "$path $version"
      return 0
    fi
  done
  return 1
}
