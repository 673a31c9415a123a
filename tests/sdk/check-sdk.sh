#!/usr/bin/env bash
# Packs this build's SDK as its ZIP, unpacks it in a scratch folder and, from the unpacked
# SDK alone (its toolchain file and package, nothing of this repository), builds the
# out-of-tree consumer: a controller and a device-specific library made with
# qel_dev_add_plugin, each checked by the SDK's station tool as it is built, and an
# executable with its qel_dev.rsc. Runs the executable under Wine in its station folder,
# where it works on LabVIEW data and loads the two plug-ins through qel_dev, and checks
# its output; checks that it imports the array classes from qel_dev.dll instead of
# compiling them.
#   check-sdk.sh <build dir> <scratch dir> <consumer source> <source root> <generator>
#                <wine-run> <objdump> <nm>
set -euo pipefail
if [ $# -ne 8 ]; then
  echo "usage: $0 <build dir> <scratch dir> <consumer source> <source root> <generator>" \
       "<wine-run> <objdump> <nm>" >&2
  exit 2
fi
build="$1" scratch="$2" consumer="$3" source_root="$4" generator="$5" wine_run="$6"
objdump="$7" nm="$8"
cxxfilt="${objdump%objdump}c++filt"

source "$(dirname "${BASH_SOURCE[0]}")/sdk-project.sh"
rm -rf "$scratch"
unpack_sdk "$build" "$scratch" "$source_root"
for file in qel_dev.dll qelstation.exe mockctl.dll mockdev.dll; do
  [ -f "$sdk/bin/$file" ] || fail "the SDK has no bin/$file"
done

# The author's project, copied out of the repository.
source="$scratch/source" work="$scratch/consumer"
cp -R "$consumer" "$source"
configure_against_sdk "$source" "$work" "$generator" "$wine_run"
build_log="$scratch/build.log"
cmake --build "$work" >"$build_log" 2>&1 || { cat "$build_log"; fail "building the consumer"; }
# Nothing the build reads may come from the repository (binary files are skipped: the
# static libraries carry their source paths as debug information).
leaks="$(grep -rlIF -e "$source_root/cmake" -e "$source_root/qel_dev" -e "$source_root/lvhost" \
         "$work" || true)"
[ -z "$leaks" ] || fail "the consumer's build refers to the repository:"$'\n'"$leaks"

# Both plug-ins went through check-plugin, and passed (a failed check fails the build).
for plugin in consumer_controller consumer_device; do
  grep -qF "checking $work/$plugin.dll" "$build_log" ||
    { cat "$build_log"; fail "the build did not check $plugin.dll with qelstation check-plugin"; }
done
verdicts="$(grep -c '^verdict: PASS' "$build_log" || true)"
[ "$verdicts" -eq 2 ] || { cat "$build_log"; fail "$verdicts of 2 check-plugin verdicts passed"; }

# The station: the executable's folder with qel_dev.dll and the configuration; the
# plug-ins released into released\, from where qel_dev copies them into local\.
exe="$work/consumer.exe"
cp "$sdk/bin/qel_dev.dll" "$work/"
rm -rf "$work/released" "$work/local"
mkdir "$work/released"
cp "$work/consumer_controller.dll" "$work/consumer_device.dll" "$work/released/"
bash "$source_root/tests/modules/check-imports.sh" "$objdump" "$work" qel_dev.dll

headers="$("$objdump" -p "$exe")"
# Without the exported table qel_dev cannot find its host and stops in a message box.
grep -qE '\] LVRTTable$' <<<"$headers" ||
  fail "consumer.exe does not export LVRTTable: the lvhost link option was lost"

# The data bridge; then the station's sequence: the controller copied from released\ and
# loaded with its options, the device-specific library it names checked (its version
# resource says pre-release and private build) and started, and the version report.
expected="$(cat <<'END'
text: STATION 7
numbers: 3 1 4 5
words: [STATION 7] [alpha] [beta] [released\]
rows: [3 1 4 5] [1 4]
error: status 0 code 5000 "6 numbers in 2 rows"
result: 0
controller: status 0 code 0 ""
controller check: ""
device entry: consumer_device.dll|bench port=3
device check: status 0 code 4 "Device Specific Library 'consumer_device.dll' is a Pre-Release, Private-Build Version!"
device: status 0 code 4 "Device Specific Library 'consumer_device.dll' is a Pre-Release, Private-Build Version!"
device started: Consumer Device Started, Options = bench port=3
device version: valid file 3.1.4.1 product 3.1.0.0 flags 10
report:
Library = 'qel_dev.dll', Version = '@QEL_DEV_VERSION@'
Library = 'consumer_controller.dll', Version = '2, 0, 0, 0'
Consumer Controller Options = port=3
Library = 'consumer_device.dll', Version = '3, 1, 4, 1' (PRE-RELEASE), Private Build = 'Bench 2'
Consumer Device Running
Released DLL Path = 'released\'
Firmware Path = 'Z:\station\firmware\'
Profile Path = 'Z:\station\profiles\'
Controller List File = 'Z:\station\controllers.txt'
Revision Check File = 'Z:\station\menu\revision.txt'
END
)"
# qel_dev.dll's version as the SDK's package gives it, "1.1.0.0" written "1, 1, 0, 0".
version="$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$sdk/lib/cmake/qel_dev/qel_devConfigVersion.cmake")"
[ -n "$version" ] || fail "the SDK's package names no version"
expected="${expected/@QEL_DEV_VERSION@/${version//./, }}"
output="$(cd "$work" && "$wine_run" "$exe" | tr -d '\r')" || fail "consumer.exe failed: $output"
[ "$output" = "$expected" ] ||
  fail "consumer.exe printed:"$'\n'"$output"$'\n'"instead of:"$'\n'"$expected"
for plugin in consumer_controller.dll consumer_device.dll; do
  cmp -s "$work/released/$plugin" "$work/local/$plugin" ||
    fail "qel_dev did not copy the released $plugin into the local folder"
done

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
