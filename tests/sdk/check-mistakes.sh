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
for target in none caught_inside_check needs_options_given_check; do
  cmake --build "$work" --target "$target" >"$scratch/$target.log" 2>&1 ||
    { cat "$scratch/$target.log"; fail "$target, which has no mistake, does not build"; }
done

# target|what its failed build says (GCC's messages in the C locale, the declaration
# qel_dev expects, the station tool's verdicts). A <name>_check target is the station
# tool's check of <name>.dll.
cases="misspelt_name|no previous declaration for 'void ID_Devcie(ErrorCluster*, TString*)'
cxx_signature|no previous declaration for 'void ID_Device(ErrorCluster*, TString)'
c_signature|conflicting declaration of C function 'void ID_Device(ErrorCluster*, TString)'
misspelt_name|qel_dev_add_plugin: 'void ID_Devcie(ErrorCluster*, TString*)' is no entry point, and qel_dev would never call it; the entry point ID_Device is declared in PluginExports.h as
cxx_signature|qel_dev_add_plugin: 'void ID_Device(ErrorCluster*, TString)' has other parameter types than the entry point ID_Device, so it is not the entry point qel_dev calls; PluginExports.h declares it as
c_signature|    void ID_Device(ErrorCluster* error, TString* deviceLibrary)
no_id_device|undefined reference to \`ID_Device'
tstring_for_text|format '%s' expects argument of type 'char*', but argument 4 has type 'TString'
device_without_start|undefined reference to \`LibraryInitilize'
start_fails_check|FAIL  cycle: LibraryInitilize reported error 5100: Bench Not Powered
broken_throw_check|FAIL  cycle: uncaught C++ exception (abort) in VerifyControllerConnected: 'std::runtime_error', what():  bench cable unplugged
broken_abort_check|FAIL  cycle: called abort in VerifyControllerConnected
broken_exit_check|FAIL  cycle: called exit in VerifyControllerConnected (exit code 3)
broken_needs_options_check|FAIL  cycle: VerifyControllerConnected reported error 5001: Broken Controller: give the options bench=1
broken_spoof_exit_check|FAIL  cycle: called ExitProcess in VerifyControllerConnected (exit code 0)
broken_terminate_check|FAIL  cycle: the process was ended in VerifyControllerConnected without its exit running (TerminateProcess, exit code 0)
broken_free_message_check|FAIL  cycle: VerifyControllerConnected free()d a block of qel_dev's (a TString's text): the block belonged to qel_dev
broken_precision_check|FAIL  cycle: VerifyControllerConnected changed the x87 control word from
broken_keeps_1k_check|FAIL  cycles: it keeps 1,024 bytes per load on the heap
pair_controller_check|FAIL  cycle: uncaught C++ exception (abort) in LibraryInitilize
misnamed_pair_check|FAIL  cycle: ID_Device named 'broken_device.dll', not other_device.dll given with --device"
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
  elif [[ "$target" == *_check ]] && ! grep -qF "qelstation check-plugin did not pass" "$log"; then
    cat "$log" >&2
    echo "FAIL: $target failed, but not through its check" >&2
    status=1
  elif [[ "$target" == *_check ]] && [ ! -f "$work/${target%_check}.dll" ]; then
    echo "FAIL: the failed check of $target removed ${target%_check}.dll" >&2
    status=1
  else
    echo "ok: $target: $message"
  fi
done <<<"$cases"

# The hints in Debian's default locale too, C.UTF-8, where GCC quotes with ‘...’.
while IFS='|' read -r target message; do
  log="$scratch/$target.utf-8.log"
  if env -u LC_ALL LANG=C.UTF-8 cmake --build "$work" --target "$target" >"$log" 2>&1; then
    echo "FAIL: $target built under C.UTF-8, though it should not" >&2
    status=1
  elif ! grep -q "‘" "$log"; then
    cat "$log" >&2
    echo "FAIL: under C.UTF-8 the compiler did not quote with ‘...’, so this shows nothing" >&2
    status=1
  elif ! grep -qF "$message" "$log"; then
    cat "$log" >&2
    echo "FAIL: under C.UTF-8 $target failed without saying: $message" >&2
    status=1
  else
    echo "ok: under C.UTF-8: $target: $message"
  fi
done < <(grep -E '^[a-z_]+\|(qel_dev_add_plugin:|    void)' <<<"$cases")

# The same mistakes built with clang through the SDK's clang toolchain file: each is
# refused as well, with clang's or lld's words and the same hints; exceptions caught
# inside pass the check and one let out fails it.
clang_work="$scratch/mistakes-clang"
QEL_SDK_COMPILER=clang configure_against_sdk "$mistakes" "$clang_work" "$generator" "$wine_run"
LC_ALL=C cmake --build "$clang_work" --target caught_inside_check >"$scratch/clang-caught_inside_check.log" 2>&1 ||
  { cat "$scratch/clang-caught_inside_check.log"; echo "FAIL: with clang, caught_inside does not pass its check" >&2; status=1; }
clang_cases="misspelt_name|qel_dev_add_plugin: 'ID_Devcie' is no entry point, and qel_dev would never call it; the entry point ID_Device is declared in PluginExports.h as
cxx_signature|qel_dev_add_plugin: 'ID_Device' has other parameter types than the entry point ID_Device, so it is not the entry point qel_dev calls; PluginExports.h declares it as
c_signature|    void ID_Device(ErrorCluster* error, TString* deviceLibrary)
no_id_device|undefined symbol: _ID_Device
tstring_for_text|cannot pass non-trivial object of type 'TString' to variadic method; expected type from format string was 'char *'
device_without_start|undefined symbol: _LibraryInitilize
broken_throw_check|FAIL  cycle: uncaught C++ exception (abort) in VerifyControllerConnected: 'std::runtime_error', what():  bench cable unplugged"
while IFS='|' read -r target message; do
  log="$scratch/clang-$target.log"
  if LC_ALL=C cmake --build "$clang_work" --target "$target" >"$log" 2>&1; then
    echo "FAIL: with clang, $target built, though it should not" >&2
    status=1
  elif ! grep -qF "$message" "$log"; then
    cat "$log" >&2
    echo "FAIL: with clang, $target failed without saying: $message" >&2
    status=1
  else
    echo "ok: with clang: $target: $message"
  fi
done <<<"$clang_cases"

# A callee-cleanup export made without qel_dev_add_plugin: the SDK's tool fails it.
cmake --build "$work" --target callee_cleanup >"$scratch/callee_cleanup.log" 2>&1 ||
  { cat "$scratch/callee_cleanup.log"; fail "callee_cleanup does not build"; }
expected="FAIL  cycle: VerifyControllerConnected removed 12 bytes of its own arguments from the stack"
if output="$("$wine_run" "$sdk/bin/qelstation.exe" check-plugin "$work/callee_cleanup.dll" 2>&1)"; then
  echo "$output" >&2
  echo "FAIL: check-plugin passed callee_cleanup.dll" >&2
  status=1
elif ! grep -qF "$expected" <<<"$output"; then
  echo "$output" >&2
  echo "FAIL: check-plugin failed callee_cleanup.dll without saying: $expected" >&2
  status=1
else
  echo "ok: callee_cleanup: $expected"
fi
exit $status
