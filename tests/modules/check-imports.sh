#!/usr/bin/env bash
# Fails when a module in <folder> imports a DLL that is neither one Windows ships nor
# one of ours: a station gets our modules and nothing else, no compiler run-time DLLs.
#   check-imports.sh <objdump> <folder> [our.dll ...]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 <objdump> <folder> [our.dll ...]" >&2
  exit 2
fi
objdump="$1" folder="$2"
shift 2

# The one import rule, which the station tool's check-plugin applies too: names, and
# patterns ending in * for every name that starts so, compared without case.
list="$(dirname "${BASH_SOURCE[0]}")/../../qel_dev/rules/WindowsDlls.def"
windows_dlls="$(sed -n 's/^QEL_WINDOWS_DLL("\(.*\)")$/\1/p' "$list" | tr '[:upper:]' '[:lower:]')"
runtime_dlls="$(sed -n 's/^QEL_COMPILER_RUNTIME_DLL("\(.*\)")$/\1/p' "$list" | tr '[:upper:]' '[:lower:]')"
[ -n "$windows_dlls" ] && [ -n "$runtime_dlls" ] || { echo "FAIL: no DLLs listed in $list" >&2; exit 2; }
ours="$(printf '%s\n' "$@" | tr '[:upper:]' '[:lower:]')"
matches() {  # matches <lower-case name> <patterns, one a line>
  local pattern
  while IFS= read -r pattern; do
    # shellcheck disable=SC2053  # the pattern's * is meant as a pattern
    [ -n "$pattern" ] && [[ "$1" == $pattern ]] && return 0
  done <<<"$2"
  return 1
}

shopt -s nullglob nocaseglob
modules=("$folder"/*.dll "$folder"/*.exe)
if [ ${#modules[@]} -eq 0 ]; then
  echo "FAIL: no .dll or .exe in $folder" >&2
  exit 1
fi

status=0
for module in "${modules[@]}"; do
  if ! imports="$("$objdump" -p "$module")"; then
    echo "FAIL: $objdump cannot read $module" >&2
    exit 1
  fi
  for dll in $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$imports"); do
    lower="$(tr '[:upper:]' '[:lower:]' <<<"$dll")"
    if matches "$lower" "$windows_dlls" || matches "$lower" "$ours"; then
      continue
    elif matches "$lower" "$runtime_dlls"; then
      echo "FAIL: $(basename "$module") imports $dll, a compiler's run-time DLL that no station has; link it statically" >&2
    else
      echo "FAIL: $(basename "$module") imports $dll, which is neither a Windows DLL nor one of ours" >&2
    fi
    status=1
  done
done
if [ $status -eq 0 ]; then
  echo "${#modules[@]} modules in $folder import only Windows DLLs and ours"
fi
exit $status
