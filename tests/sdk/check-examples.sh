#!/usr/bin/env bash
# The SDK as a kit: from the unpacked ZIP alone, its README, vecxml.dll and station are
# there; its examples, copied out as an author starts, build with the SDK's toolchain,
# and the build checks the controller and the device library as a pair (GCC, or clang
# with QEL_SDK_COMPILER=clang); the SDK's tool
# passes the pair by hand too; and the kit's station loads them as a station does.
#   check-examples.sh <build dir> <scratch dir> <source root> <generator> <wine-run>
set -euo pipefail
if [ $# -ne 5 ]; then
  echo "usage: $0 <build dir> <scratch dir> <source root> <generator> <wine-run>" >&2
  exit 2
fi
build="$1" scratch="$2" source_root="$3" generator="$4" wine_run="$5"

source "$(dirname "${BASH_SOURCE[0]}")/sdk-project.sh"
rm -rf "$scratch"
unpack_sdk "$build" "$scratch" "$source_root"
for file in README.md bin/vecxml.dll examples/CMakeLists.txt station/qel_dev.rsc station/qel_dev.dll \
            station/vecxml.dll station/qelstation.exe station/controllers.txt; do
  [ -f "$sdk/$file" ] || fail "the SDK has no $file"
done
for folder in station/Released station/Local; do
  [ -d "$sdk/$folder" ] || fail "the SDK's station has no $folder"
done
# The README's entry-point table gives each declaration as PluginInterface.h types it.
for declaration in \
  'void VerifyControllerConnected(ErrorCluster* error, TString options, unsigned long reserved)' \
  'void* ControllerObjectPointer(ErrorCluster* error, TString objectName)' \
  'void ID_Device(ErrorCluster* error, TString* deviceLibrary)' \
  'void ControllerVersionInfo(TString* text)' 'void ControllerExit()' \
  'void LibraryInitilize(ErrorCluster* error, TString* text, TString options, unsigned long reserved)' \
  'void DeviceSpecificVersionInfo(TString* text)' 'void LibraryExit()'; do
  grep -qF "\`$declaration\`" "$sdk/README.md" || fail "README.md does not show $declaration"
done

source="$scratch/my-plugins" work="$scratch/examples"
cp -R "$sdk/examples" "$source"
# The headers and the examples build without a warning (with GCC and with clang).
configure_against_sdk "$source" "$work" "$generator" "$wine_run" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG -Wall -Wextra -Werror"
log="$scratch/build.log"
cmake --build "$work" >"$log" 2>&1 || { cat "$log"; fail "building the examples"; }
leaks="$(grep -rlIF -e "$source_root/cmake" -e "$source_root/qel_dev" -e "$source_root/lvhost" \
         -e "$source_root/sdk" "$work" || true)"
[ -z "$leaks" ] || fail "the examples' build refers to the repository:"$'\n'"$leaks"
# The controller's check ran the pair: the device library started from ID_Device's entry.
for line in "checking $work/example_controller.dll" "  ok    cycle: ID_Device named 'example_device.dll|port=3'" \
            "  ok    cycle: loaded example_device.dll" "  note  cycle: LibraryInitilize wrote 'Example Device Started on port 3'"; do
  grep -qxF "$line" <(tr -d '\r' <"$log") || { cat "$log"; fail "the build's check did not say: $line"; }
done

controller="$work/example_controller.dll" device="$work/example_device.dll"
output="$("$wine_run" "$sdk/bin/qelstation.exe" check-plugin "$controller" --device "$device" --options port=3 |
          tr -d '\r')" || fail "check-plugin did not pass the pair:"$'\n'"$output"
[ "$(tail -n 1 <<<"$output")" = "verdict: PASS" ] || fail "check-plugin said:"$'\n'"$output"
# Without its options the controller fails, with its own code and the reason.
if output="$("$wine_run" "$sdk/bin/qelstation.exe" check-plugin "$controller" | tr -d '\r')"; then
  fail "check-plugin passed the controller without its options:"$'\n'"$output"
fi
grep -qF "  FAIL  cycle: VerifyControllerConnected reported error 5001: Example Controller: option 'port' is missing" \
  <<<"$output" || fail "check-plugin without options said:"$'\n'"$output"

# The kit's station, run from its folder: released, copied locally, loaded, reported.
station="$sdk/station"
cp "$controller" "$device" "$station/Released/"
output="$(cd "$station" && "$wine_run" qelstation.exe report --load | tr -d '\r')" ||
  fail "report --load on the kit's station failed:"$'\n'"$output"
for line in "  copied example_controller.dll from the released folder into " \
            "    Example Device Started on port 3" "    Example Controller on port 3" "    Example Device on port 3"; do
  grep -qF "$line" <<<"$output" || fail "report --load on the kit's station did not say: $line"$'\n'"$output"
done
for plugin in example_controller.dll example_device.dll; do
  cmp -s "$station/Released/$plugin" "$station/Local/$plugin" || fail "qel_dev did not copy $plugin into Local\\"
done
echo "the examples build from the SDK alone, pass check-plugin as a pair and load on the kit's station"
