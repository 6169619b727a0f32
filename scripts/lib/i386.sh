# shellcheck shell=bash
# shellcheck disable=SC2034 # the values are read by the scripts that source it
# i386 programs and the emulator that runs them where the kernel will not:
# how a binfmt_misc registration matches them, and which qemu-user can run
# Wine. Sourced by can-run-32bit.sh, install-qemu-user.sh, i386-namespace.sh
# and run-32bit.sh.
binfmt=/proc/sys/fs/binfmt_misc

# The exit status of tools/probe32's programs: only a probe that ran ends so.
probe_status=42

# Runs a probe without the shell's own note of its death by a signal.
quietly() { { "$@"; } 2>/dev/null; }

# The line that registers i386 ELF programs (executables and shared objects,
# whatever their OS/ABI bytes) to EMULATOR as NAME. F: the kernel opens the
# emulator at once, so the registration holds whatever the programs' own
# mount namespace and root.
i386_register_line() {
  local name=$1 emulator=$2
  local magic=7f454c4601010100000000000000000002000300
  local mask=fffffffffffefe00fffffffffffffffffeffffff
  printf ':%s:M::%s:%s:%s:F\n' "$name" "$(binfmt_escapes "$magic")" "$(binfmt_escapes "$mask")" "$emulator"
}

# Hex bytes in the \xNN form that binfmt_misc's register file reads.
# shellcheck disable=SC2001 # each pair of digits, which no parameter expansion names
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

# The i386 emulator of the private emulation, one that says it is a qemu-user
# that runs Wine: prints "PATH X.Y", or fails where there is none.
# SKIRMLET_QEMU_I386 names one in place of the installed qemu-user's.
private_i386_emulator() {
  local path version
  for path in ${SKIRMLET_QEMU_I386:-/usr/bin/qemu-i386 /usr/bin/qemu-i386-static}; do
    [ -x "$path" ] || continue
    version=$(qemu_major_minor "$("$path" --version 2>/dev/null | head -n 1)")
    if qemu_runs_wine "$version"; then
      echo "$path $version"
      return 0
    fi
  done
  return 1
}
