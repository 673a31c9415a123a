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

# The one list of them, which the station tool's check-plugin uses too.
list="$(dirname "${BASH_SOURCE[0]}")/../../qel_dev/rules/WindowsDlls.def"
windows_dlls="$(sed -n 's/^QEL_WINDOWS_DLL("\(.*\)")$/\1/p' "$list")"
[ -n "$windows_dlls" ] || { echo "FAIL: no Windows DLLs listed in $list" >&2; exit 2; }
allowed=" $(echo $windows_dlls "$@" | tr '[:upper:]' '[:lower:]') "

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
    if [[ "$allowed" != *" $lower "* ]]; then
      echo "FAIL: $(basename "$module") imports $dll, which is neither a Windows DLL nor one of ours" >&2
      status=1
    fi
  done
done
if [ $status -eq 0 ]; then
  echo "${#modules[@]} modules in $folder import only Windows DLLs and ours"
fi
exit $status
