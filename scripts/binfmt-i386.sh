# shellcheck shell=bash
# The binfmt_misc registration that hands i386 programs to an emulator: what
# it matches, and how to find one. Sourced by set-up-i386-emulation.sh, which
# makes it, and check-probe32.sh, which holds the probe's answers against it.
binfmt=/proc/sys/fs/binfmt_misc
# An i386 ELF executable or shared object, whatever its OS/ABI bytes, in hex
# as binfmt_misc shows them.
i386_magic_hex=7f454c4601010100000000000000000002000300
i386_mask_hex=fffffffffffefe00fffffffffffffffffeffffff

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

# Hex bytes in the \xNN form that binfmt_misc's register file reads.
binfmt_escapes() { sed 's/../\\x&/g' <<<"$1"; }
