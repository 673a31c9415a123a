#!/usr/bin/env bash
# Installs this build's SDK into a scratch prefix, builds the out-of-tree consumer (with
# its qel_dev.rsc and a plug-in with a version resource) against it with the same
# toolchain, runs it under Wine and checks its output, and checks that it imports the
# array classes from qel_dev.dll instead of compiling them.
#   check-sdk.sh <build dir> <scratch dir> <consumer source> <toolchain file> <generator>
#                <wine-run> <objdump> <nm> <check-imports.sh>
set -euo pipefail
if [ $# -ne 9 ]; then
  echo "usage: $0 <build dir> <scratch dir> <consumer source> <toolchain file> <generator>" \
       "<wine-run> <objdump> <nm> <check-imports.sh>" >&2
  exit 2
fi
build="$1" scratch="$2" consumer="$3" toolchain="$4" generator="$5" wine_run="$6"
objdump="$7" nm="$8" check_imports="$9"
cxxfilt="${objdump%objdump}c++filt"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
prefix="$scratch/sdk" work="$scratch/consumer"
cmake --install "$build" --prefix "$prefix" || fail "installing the SDK into $prefix"
# The toolchain confines package searches to the cross root, so name the package folder.
cmake -S "$consumer" -B "$work" -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -Dqel_dev_DIR="$prefix/lib/cmake/qel_dev" -DCMAKE_BUILD_TYPE=RelWithDebInfo ||
  fail "configuring the consumer against $prefix"
cmake --build "$work" || fail "building the consumer"

exe="$work/consumer.exe"
cp "$prefix/bin/qel_dev.dll" "$work/"
bash "$check_imports" "$objdump" "$work" qel_dev.dll

# The test controller and device libraries come with the SDK.
for library in mockctl.dll mockdev.dll; do
  [ -f "$prefix/bin/$library" ] || fail "the SDK has no bin/$library"
done
# A plug-in's entry points go out under their plain names.
grep -qE '\] LibraryInitilize$' <<<"$("$objdump" -p "$work/consumer_plugin.dll")" ||
  fail "consumer_plugin.dll does not export LibraryInitilize under its plain name"

headers="$("$objdump" -p "$exe")"
# Without the exported table qel_dev cannot find its host and stops in a message box.
grep -qE '\] LVRTTable$' <<<"$headers" ||
  fail "consumer.exe does not export LVRTTable: the lvhost link option was lost"

expected='text: STATION 7
numbers: 3 1 4 5
words: [STATION 7] [alpha] [beta] [Z:\station\released\]
rows: [3 1 4 5] [1 4]
error: status 0 code 5000 "6 numbers in 2 rows"
result: 0
plugin: valid file 3.1.4.1 product 3.1.0.0 flags 10'
output="$("$wine_run" "$exe" | tr -d '\r')" || fail "consumer.exe failed: $output"
[ "$output" = "$expected" ] ||
  fail "consumer.exe printed:"$'\n'"$output"$'\n'"instead of:"$'\n'"$expected"

# The array members the consumer's code refers to must come from qel_dev.dll's import
# table, and its object code must define none of them. (GCC calls template members
# through the import library's jump stubs, so the executable's own symbol table lists
# those stubs; the objects show what the consumer compiled.)
objects=("$work"/CMakeFiles/consumer.dir/*.obj)
members='^(TArray<|TStringArray::|TArrayArray<)'
used="$("$nm" -u "${objects[@]}" | sed -n 's/^ *U \(__imp_\)\{0,1\}//p' | "$cxxfilt" |
        grep -E "$members" | sort -u || true)"
# Import entries read "<vma> <hint> <name>" under their DLL's "DLL Name:" line.
imported="$(awk '/DLL Name:/ { dll = tolower($3) }
                 dll == "qel_dev.dll" && NF == 3 && $2 ~ /^[0-9a-f]+$/ { print $3 }' <<<"$headers" |
            "$cxxfilt" -n | sort -u)"
defined="$("$nm" -C --defined-only "${objects[@]}" | cut -d' ' -f3- | grep -E "$members" || true)"

for family in 'TArray<long, 3, LV_int32Array\*\*>::' 'TStringArray::' 'TArrayArray<'; do
  grep -qE "^$family" <<<"$used" || fail "the consumer refers to no member of $family"
done
missing="$(comm -23 <(echo "$used") <(echo "$imported"))"
[ -z "$missing" ] || fail "consumer.exe does not import from qel_dev.dll:"$'\n'"$missing"
[ -z "$defined" ] || fail "the consumer compiles array members itself:"$'\n'"$defined"
echo "consumer.exe imports the $(wc -l <<<"$used") array members it uses from qel_dev.dll"
