#!/usr/bin/env bash
# The build's check of qel_dev_add_plugin ends when the check ends, under plain wine as an
# author runs it, with a persistent Wine server (wineserver -p) whose services are not yet
# running: first on a fresh prefix, which the check's own wine creates, then on that
# prefix booted, under a new server. Wine's services start inside the check there and
# would hold any pipe it handed them.
#   check-wine-server.sh <build dir> <scratch dir> <source root> <generator>
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 <build dir> <scratch dir> <source root> <generator>" >&2
  exit 2
fi
build="$1" scratch="$2" source_root="$3" generator="$4"

source "$(dirname "${BASH_SOURCE[0]}")/sdk-project.sh"
rm -rf "$scratch"
unpack_sdk "$build" "$scratch" "$source_root"

export WINEPREFIX="$scratch/prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

source="$scratch/my-plugins" work="$scratch/examples"
cp -R "$sdk/examples" "$source"
# No emulator: qel_dev_add_plugin finds wine itself, as on an author's machine.
cmake -S "$source" -B "$work" -G "$generator" \
  -DCMAKE_TOOLCHAIN_FILE="$sdk/lib/cmake/qel_dev/mingw32-toolchain.cmake" \
  -DCMAKE_PREFIX_PATH="$sdk" >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log" >&2; fail "configuring the examples"; }

limit=240
for prefix in fresh booted; do
  if [ "$prefix" = booted ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    touch "$source/ExampleDevice.cpp"  # both checks run again
  fi
  mkdir -p "$WINEPREFIX"  # the server starts in it; wine fills an empty one
  wineserver -p
  log="$scratch/build-$prefix.log" status=0
  timeout "$limit" cmake --build "$work" >"$log" 2>&1 || status=$?
  [ $status -ne 124 ] ||
    { cat "$log" >&2; fail "with a $prefix prefix the build did not end within $limit s: it waits on a process the check did not start"; }
  [ $status -eq 0 ] || { cat "$log" >&2; fail "with a $prefix prefix the build failed ($status)"; }
  [ "$(grep -c '^verdict: PASS' <(tr -d '\r' <"$log"))" -eq 2 ] ||
    { cat "$log" >&2; fail "with a $prefix prefix the build did not show both checks' verdicts"; }
  echo "ok: with a $prefix prefix and a persistent server the build's checks ended and passed"
done
