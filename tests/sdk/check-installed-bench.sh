#!/usr/bin/env bash
# The independent benchmark (bench/installed) builds from the unpacked SDK alone and runs:
# its quick run prints a timed line for every figure and finds the recycler within the
# bound the README documents.
#   check-installed-bench.sh <build dir> <scratch dir> <source root> <generator> <wine-run>
set -euo pipefail
if [ $# -ne 5 ]; then
  echo "usage: $0 <build dir> <scratch dir> <source root> <generator> <wine-run>" >&2
  exit 2
fi
build="$1" scratch="$2" source_root="$3" generator="$4" wine_run="$5"

source "$(dirname "${BASH_SOURCE[0]}")/sdk-project.sh"
output="$(bash "$source_root/bench/installed/run-against-sdk.sh" "$build" "$scratch" "$source_root" \
          "$generator" "$wine_run" --quick)" || fail "the benchmark against the SDK failed:"$'\n'"$output"
leaks="$(grep -rlIF -e "$source_root/cmake" -e "$source_root/qel_dev" -e "$source_root/lvhost" \
         "$scratch/build" || true)"
[ -z "$leaks" ] || fail "the benchmark's build refers to the repository:"$'\n'"$leaks"

# A figure's line: its name, the unit, two times, the ratio, its range over the runs, the
# goal if the figure has one, and what the recycler held.
time='[0-9]+\.[0-9]+ (ns|us|ms)'
for figure in 'TFloat64Array 1 Ki: handle -> value -> handle / limit' \
              'TString 1 KiB: LStr -> value -> LStr / limit' \
              'TFloat64Array 0.95-1.05 x 1 Ki, size varying / limit' \
              'TStringArray 1k x 16 B: handle -> value -> handle / by hand' \
              'TStringArray from 1k C texts of 16 B / by hand (malloc each)' \
              'TFloat64Array::Insert(v, -1), N = 10k / raw buffer' \
              'TString += "x", N = 10k / raw buffer' \
              'TString::Format("%d %s %.3f") new string / reused one'; do
  line="$(grep -F "$figure" <<<"$output" || true)"
  [ -n "$line" ] || fail "the benchmark printed no line for '$figure':"$'\n'"$output"
  grep -qE "^.{60,} +(transfer|array|append|call) +$time +$time +[0-9]+\.[0-9]{2} +[0-9.]+-[0-9.]+ +(<= [0-9.]+ (met|MISSED) +)?[0-9.]+ (B|KiB|MiB)\$" \
    <<<"$line" || fail "the benchmark's line for '$figure' is not a timed figure: $line"
done
grep -qE '^recycler: held at most [0-9]+ bytes .*: within the bound$' <<<"$output" ||
  fail "the benchmark did not find the recycler within its bound:"$'\n'"$output"
echo "the benchmark builds from the SDK alone and prints every figure"
