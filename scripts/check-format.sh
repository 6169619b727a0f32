#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file does not match the
# layout in .clang-format. To fix: clang-format -i FILE...
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1

mapfile -t files < <(git ls-files '*.cpp' '*.h')
status=0
for file in "${files[@]}"; do
  if ! clang-format --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "all ${#files[@]} C++ files match .clang-format"
exit "$status"
