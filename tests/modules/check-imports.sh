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

windows_dlls="kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll
  oleaut32.dll version.dll msvcrt.dll ws2_32.dll comctl32.dll comdlg32.dll shlwapi.dll
  winmm.dll rpcrt4.dll ntdll.dll"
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
