#!/usr/bin/env bash
# Builds the release of the committed HEAD twice, from two fresh clones in
# folders of different names and depths, and compares what they give byte
# for byte; the exe must name neither folder. Uncommitted changes are not
# part of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse HEAD)

mkdir -p "$root/build"
work=$(mktemp -d "$root/build/reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
clones=("$work/one/skirmlet" "$work/second-place/deeper/skirmlet-clone")

for clone in "${clones[@]}"; do
  git clone -q --no-checkout "$root" "$clone"
  git -C "$clone" checkout -q "$commit"
  echo "== release build in $clone"
  "$clone/scripts/release.sh" >"$clone.log" 2>&1 || { cat "$clone.log"; exit 1; }
done

first=${clones[0]}/dist
second=${clones[1]}/dist
status=0
for file in $(cd "$first" && ls); do
  if cmp -s "$first/$file" "$second/$file"; then
    echo "same: $file"
  else
    echo "DIFFERENT: $file" >&2
    status=1
  fi
done
diff <(cd "$first" && ls) <(cd "$second" && ls) >&2 || status=1

for clone in "${clones[@]}"; do
  if { strings -a "$clone/dist/Skirmlet.exe"; strings -a -e l "$clone/dist/Skirmlet.exe"; } | grep -F "$work"; then
    echo "the exe holds a build path" >&2
    status=1
  fi
done

(cd "$first" && unzip -l Skirmlet-*-win32.zip && cat SHA256SUMS)
[ "$status" -eq 0 ] && echo "Reproducible: both builds of $commit are identical."
exit "$status"
