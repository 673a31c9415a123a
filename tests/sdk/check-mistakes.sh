#!/usr/bin/env bash
# From the unpacked SDK, builds plug-ins that qel_dev_add_plugin must refuse: each mistake
# fails its build with the compiler's, the linker's or the station tool's message, and
# the library without one builds.
#   check-mistakes.sh <build dir> <scratch dir> <mistakes source> <source root> <generator>
#                     <wine-run>
set -euo pipefail
if [ $# -ne 6 ]; then
  echo "usage: $0 <build dir> <scratch dir> <mistakes source> <source root> <generator>" \
       "<wine-run>" >&2
  exit 2
fi
build="$1" scratch="$2" mistakes="$3" source_root="$4" generator="$5" wine_run="$6"

source "$(dirname "${BASH_SOURCE[0]}")/sdk-project.sh"
rm -rf "$scratch"
unpack_sdk "$build" "$scratch" "$source_root"

work="$scratch/mistakes"
configure_against_sdk "$mistakes" "$work" "$generator" "$wine_run"
cmake --build "$work" --target none >"$scratch/none.log" 2>&1 ||
  { cat "$scratch/none.log"; fail "the plug-in without a mistake does not build"; }

# target|what its failed build says (GCC's messages in the C locale)
cases="misspelt_name|no previous declaration for 'void ID_Devcie(ErrorCluster*, TString*)'
cxx_signature|no previous declaration for 'void ID_Device(ErrorCluster*, TString)'
c_signature|conflicting declaration of C function 'void ID_Device(ErrorCluster*, TString)'
no_id_device|undefined reference to \`ID_Device'
tstring_for_text|format '%s' expects argument of type 'char*', but argument 4 has type 'TString'
device_without_start|undefined reference to \`LibraryInitilize'
start_fails|qelstation check-plugin did not pass"
status=0
while IFS='|' read -r target message; do
  log="$scratch/$target.log"
  if LC_ALL=C cmake --build "$work" --target "$target" >"$log" 2>&1; then
    echo "FAIL: $target built, though it should not" >&2
    status=1
  elif ! grep -qF "$message" "$log"; then
    cat "$log" >&2
    echo "FAIL: $target failed without saying: $message" >&2
    status=1
  else
    echo "ok: $target: $message"
  fi
done <<<"$cases"
exit $status
