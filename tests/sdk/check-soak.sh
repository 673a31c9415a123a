#!/usr/bin/env bash
# Builds the plug-ins of soak/ from the unpacked SDK alone, puts them into a station
# folder beside the SDK's qel_dev.dll and runs the station soak on them: thousands of
# station sequences in one process must keep no TLS slot, no handle, no thread and at
# most 64 KiB of private memory (station_soak judges and says what it kept).
#   check-soak.sh <build dir> <scratch dir> <soak source> <source root> <generator>
#                 <wine-run> <station_soak.exe> <qel_dev.rsc> <cycles>
set -euo pipefail
if [ $# -ne 9 ]; then
  echo "usage: $0 <build dir> <scratch dir> <soak source> <source root> <generator>" \
       "<wine-run> <station_soak.exe> <qel_dev.rsc> <cycles>" >&2
  exit 2
fi
build="$1" scratch="$2" soak_source="$3" source_root="$4" generator="$5" wine_run="$6"
station_soak="$7" configuration="$8" cycles="$9"

source "$(dirname "${BASH_SOURCE[0]}")/sdk-project.sh"
rm -rf "$scratch"
unpack_sdk "$build" "$scratch" "$source_root"

source="$scratch/source" work="$scratch/plugins"
cp -R "$soak_source" "$source"
configure_against_sdk "$source" "$work" "$generator" "$wine_run"
cmake --build "$work" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "building the soak plug-ins"; }

station="$scratch/station"
mkdir -p "$station/Local" "$station/Released"
cp "$station_soak" "$sdk/bin/qel_dev.dll" "$configuration" "$station/"
cp "$work/soak_controller.dll" "$work/soak_device.dll" "$station/Released/"
(cd "$station" && "$wine_run" "$station/$(basename "$station_soak")" "$cycles" soak_controller.dll) ||
  fail "the SDK-built plug-ins kept what they took in $cycles station sequences (see above)"
