#!/usr/bin/env bash
# Packs a build tree's SDK into a ZIP with cpack and prints the archive's path.
#   pack-sdk.sh <build dir> [<output dir>]   (default: the build's own sdk/ folder)
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <build dir> [<output dir>]" >&2
  exit 2
fi
build="$1"
output_dir=()
[ $# -eq 2 ] && output_dir=(-B "$2")

if ! output="$(cpack --config "$build/CPackConfig.cmake" "${output_dir[@]}" 2>&1)"; then
  printf '%s\nFAIL: cpack could not pack the SDK of %s\n' "$output" "$build" >&2
  exit 1
fi
# cpack names what it wrote as "CPack: - package: <path> generated.".
archive="$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$output")"
if [ -z "$archive" ] || [ ! -f "$archive" ]; then
  printf '%s\nFAIL: cpack named no archive\n' "$output" >&2
  exit 1
fi
echo "$archive"
