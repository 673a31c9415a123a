#!/usr/bin/env bash
# The independent benchmark against the SDK as an author gets it: packs the build's SDK
# as its ZIP, unpacks it into <scratch>/archive and <scratch>/unpacked, configures and
# builds bench/installed against the unpacked kit alone and runs it under Wine; with
# --markdown FILE its table also goes into FILE.
#   run-against-sdk.sh <build dir> <scratch dir> <source root> <generator> <wine-run>
#                      [--quick | --markdown FILE]
set -euo pipefail
usage="usage: $0 <build dir> <scratch dir> <source root> <generator> <wine-run> [--quick | --markdown FILE]"
if [ $# -lt 5 ]; then echo "$usage" >&2; exit 2; fi
build="$1" scratch="$2" source_root="$3" generator="$4" wine_run="$5"
shift 5
markdown=""
case "$*" in
  "" | --quick) ;;
  --markdown\ *) [ $# -eq 2 ] || { echo "$usage" >&2; exit 2; }; markdown="$2"; set -- --markdown benchmarks.md ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

source "$source_root/tests/sdk/sdk-project.sh"
rm -rf "$scratch"
unpack_sdk "$build" "$scratch" "$source_root"
work="$scratch/build"
configure_against_sdk "$source_root/bench/installed" "$work" "$generator" "$wine_run"
log="$scratch/build.log"
cmake --build "$work" >"$log" 2>&1 || { cat "$log" >&2; fail "building bench/installed against $sdk"; }
echo "kit: $sdk"
(cd "$work" && "$wine_run" qel_bench_installed.exe "$@" </dev/null) | tr -d '\r'
# The table was written beside the executable, where a relative path lands under Wine.
if [ -n "$markdown" ]; then cp "$work/benchmarks.md" "$markdown"; fi
