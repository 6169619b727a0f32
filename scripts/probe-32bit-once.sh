# Sourced by the top-level commands (test.sh, run.sh). probe_32bit_once runs
# scripts/can-run-32bit.sh and exports its answer as SKIRMLET_RUNS_32BIT, so
# that install-deps.sh, build.sh and the release builds of
# check-reproducible.sh answer from it instead of building the probe again.
# An answer already there, handed down from further up, is kept.
#
# The probe needs gcc, which a fresh machine gets from install-deps.sh, and
# install-deps.sh needs the answer. So a command calls this before
# install-deps.sh and again after it: where gcc is there (the usual case) the
# first call probes and the second does nothing; where it is not, the first
# does nothing, install-deps.sh probes for itself and the second call once more.
probe_32bit_once() {
  case ${SKIRMLET_RUNS_32BIT:-} in yes | no) return 0 ;; esac
  command -v gcc >/dev/null || return 0
  local status=0
  "$root/scripts/can-run-32bit.sh" || status=$?
  case $status in
    0) export SKIRMLET_RUNS_32BIT=yes ;;
    1) export SKIRMLET_RUNS_32BIT=no ;;
    # 2, the probe could not be built: no answer, so each script tries itself
    # and shows why it cannot.
  esac
}
