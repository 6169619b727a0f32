# shellcheck shell=bash
# shellcheck disable=SC2154 # root: set by the script that sources this
# How this machine runs 32-bit programs (scripts/can-run-32bit.sh, whose head
# lists the answers), asked once by a top-level command and handed down to
# every script it runs in SKIRMLET_RUNS_32BIT. Sourced; needs $root.

# Probes this machine and exports the answer. An answer handed down from
# further up is never taken for this one: a top-level command asks itself.
probe_32bit() {
  # Its exit code says the same as the line, and must not end a caller
  # under set -e.
  SKIRMLET_RUNS_32BIT=$("$root/scripts/can-run-32bit.sh" --describe) || true
  export SKIRMLET_RUNS_32BIT
}

# The answer: the one handed down, else this machine's, asked now.
answer_32bit() {
  if [ -n "${SKIRMLET_RUNS_32BIT:-}" ]; then
    echo "$SKIRMLET_RUNS_32BIT"
  else
    "$root/scripts/can-run-32bit.sh" --describe || true
  fi
}

# The parts of an answer: its first word (native, emulated, none), its
# second (how it is emulated, or the key of why not; empty where there is
# none), and its reason.
answer_word() { local head=${1%%:*}; echo "${head%% *}"; }
answer_key() {
  local head=${1%%:*}
  case $head in *\ *) head=${head#* }; echo "${head%% *}" ;; esac
}
answer_reason() { echo "${1#*: }"; }

# Do 32-bit programs run here?
runs_32bit() {
  case $(answer_word "$1") in native | emulated) return 0 ;; *) return 1 ;; esac
}

# How 32-bit programs run, in words, for an answer where they do.
how_32bit_words() {
  case $(answer_key "$1") in
    private) echo "under i386 emulation (${1#emulated private }) private to this run" ;;
    registered) echo "under the machine's i386 emulation (${1#emulated registered })" ;;
    *) echo "run natively by the kernel" ;;
  esac
}
i686_wine_words() { echo "under 32-bit Wine, $(how_32bit_words "$1")"; }

# Why the i686 programs do not run, for an answer where they do not.
no_32bit_words() { echo "32-bit programs do not run here: $(answer_reason "$1")"; }
