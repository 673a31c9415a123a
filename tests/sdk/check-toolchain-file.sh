#!/usr/bin/env bash
# find_package(qel_dev) with an author's own toolchain file, which keeps packages to its
# find roots as cross toolchain files do: not found as it stands; found, built and checked
# with the one line the SDK's README gives, and with qel_dev_DIR given instead.
#   check-toolchain-file.sh <build dir> <scratch dir> <source root> <generator> <wine-run>
set -euo pipefail
if [ $# -ne 5 ]; then
  echo "usage: $0 <build dir> <scratch dir> <source root> <generator> <wine-run>" >&2
  exit 2
fi
build="$1" scratch="$2" source_root="$3" generator="$4" wine_run="$5"

source "$(dirname "${BASH_SOURCE[0]}")/sdk-project.sh"
rm -rf "$scratch"
unpack_sdk "$build" "$scratch" "$source_root"
source="$scratch/my-plugins"
cp -R "$sdk/examples" "$source"

cat >"$scratch/author.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
configure() {  # configure <name> <toolchain file> [cmake arguments]: the log in <name>.log
  local name="$1" toolchain="$2"
  shift 2
  cmake -S "$source" -B "$scratch/$name" -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine_run" "$@" >"$scratch/$name.log" 2>&1
}

if configure as-it-stands "$scratch/author.cmake"; then
  fail "the package was found without the README's line, so this shows nothing"
fi
grep -qF 'Could not find a package configuration file provided by "qel_dev"' "$scratch/as-it-stands.log" ||
  { cat "$scratch/as-it-stands.log" >&2; fail "without the README's line CMake failed otherwise"; }

# The README's line, with the SDK's folder for its placeholder.
line="$(grep -E '^list\(APPEND CMAKE_FIND_ROOT_PATH [^ ]+\)$' "$sdk/README.md")" ||
  fail "README.md gives no 'list(APPEND CMAKE_FIND_ROOT_PATH ...)' line"
[ "$(wc -l <<<"$line")" -eq 1 ] || fail "README.md gives more than one such line: $line"
placeholder="$(sed -E 's/^list\(APPEND CMAKE_FIND_ROOT_PATH ([^ ]+)\)$/\1/' <<<"$line")"
{ cat "$scratch/author.cmake"; echo "${line/"$placeholder"/"$sdk"}"; } >"$scratch/author-with-sdk.cmake"
configure with-line "$scratch/author-with-sdk.cmake" ||
  { cat "$scratch/with-line.log" >&2; fail "the README's line did not make the package found"; }
cmake --build "$scratch/with-line" >"$scratch/with-line.build.log" 2>&1 ||
  { cat "$scratch/with-line.build.log" >&2; fail "the examples did not build with the author's toolchain file"; }
[ "$(grep -c '^verdict: PASS' <(tr -d '\r' <"$scratch/with-line.build.log"))" -eq 2 ] ||
  { cat "$scratch/with-line.build.log" >&2; fail "the build did not check both examples"; }

grep -qF -- "-Dqel_dev_DIR=" "$sdk/README.md" || fail "README.md does not name qel_dev_DIR"
configure with-dir "$scratch/author.cmake" -Dqel_dev_DIR="$sdk/lib/cmake/qel_dev" ||
  { cat "$scratch/with-dir.log" >&2; fail "qel_dev_DIR did not make the package found"; }
echo "an author's toolchain file finds the SDK with the README's line or qel_dev_DIR, and builds the examples"
