#!/usr/bin/env bash
# Builds the 32-bit release and packs what a player downloads, in dist/:
#   Skirmlet-VERSION-win32.zip   Skirmlet.exe, LICENSE, readme.txt
#   Skirmlet.exe                 the same exe, so that SHA256SUMS can be checked here
#   SHA256SUMS                   the zip and the exe
# The same commit gives the same bytes in any folder on any day: the build
# leaves out link times and build paths, and the zip takes its file times
# from the commit's date (SOURCE_DATE_EPOCH), its order and modes are fixed.
#   scripts/release.sh [BUILD_DIR]        default BUILD_DIR: build/win32, the
#                                         win32 preset's tree
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/win32}
dist="$root/dist"

"$root/scripts/install-deps.sh" release

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

cmake -S "$root" --preset win32 -B "$build" >/dev/null
cmake --build "$build" --target Skirmlet -j 2

# The version is the project's, as CMake wrote it for the exe's version block.
version=$(sed -n 's/^#define SKIRMLET_VERSION_TEXT "\(.*\)"$/\1/p' "$build/generated/skirmlet_version.h")
[ -n "$version" ] || { echo "no version in $build/generated/skirmlet_version.h" >&2; exit 1; }
zip_name="Skirmlet-$version-win32.zip"

stage="$build/stage"
rm -rf "$stage"
mkdir -p "$stage"

# Notepad before Windows 10 shows only CR LF line ends; whatever line ends
# git checked the texts out with, they leave here as CR LF.
to_crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$@"; }

cp "$build/Skirmlet.exe" "$stage/Skirmlet.exe"
to_crlf "$root/LICENSE" >"$stage/LICENSE"
sed "s/@VERSION@/$version/" "$root/docs/readme.txt" | to_crlf >"$stage/readme.txt"
chmod 0644 "$stage"/*
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*

rm -rf "$dist"
mkdir -p "$dist"
# -X: no owner or extra time fields, -D: no folder entries; TZ=UTC because
# zip stores local time.
(cd "$stage" && TZ=UTC zip -X -D -q -9 "$dist/$zip_name" Skirmlet.exe LICENSE readme.txt)
cp -p "$stage/Skirmlet.exe" "$dist/Skirmlet.exe"
(cd "$dist" && sha256sum "$zip_name" Skirmlet.exe >SHA256SUMS)

echo "Release $version (commit date $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')):"
(cd "$dist" && cat SHA256SUMS)
