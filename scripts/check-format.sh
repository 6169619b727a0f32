#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the checkout does not match the
# layout in .clang-format: the tracked ones, and new ones that git does not
# ignore, so that a file is checked before it is added. To fix:
# clang-format -i FILE...
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1

# A tracked file deleted in the checkout is not there to check.
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' |
  while read -r file; do [ -e "$file" ] && echo "$file"; done)
status=0
for file in "${files[@]}"; do
  if ! clang-format --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "all ${#files[@]} C++ files match .clang-format"
exit "$status"
