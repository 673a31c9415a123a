#!/usr/bin/env bash
# The export baseline's check, on copies of the link's export list: as built it passes; a
# name removed (one that plug-ins built with 1.1 import) or a name changed fails and is
# named with the version that has it; a new name fails until the baseline lists it.
#   check-export-baseline.sh <cmake> <QelDevExportBaseline.cmake> <qel_dev.def> <baseline>
#                            <version> <scratch dir>
set -euo pipefail
if [ $# -ne 6 ]; then
  echo "usage: $0 <cmake> <script> <qel_dev.def> <baseline> <version> <scratch dir>" >&2
  exit 2
fi
cmake="$1" script="$2" def="$3" baseline="$4" version="$5" scratch="$6"
rm -rf "$scratch" && mkdir -p "$scratch"

check() {  # check <export list> <baseline>: the script's output; its status is the check's
  "$cmake" -DEXPORT_LIST="$1" -DBASELINE="$2" -DVERSION="$version" -P "$script" 2>&1
}
check "$def" "$baseline" >"$scratch/as-built.log" || { cat "$scratch/as-built.log"; echo "FAIL: the build's own exports do not match" >&2; exit 1; }

removed="_ZN7TString10AppendTextEPKc"
grep -q "^ *$removed @" "$def" || { echo "FAIL: $def does not export $removed" >&2; exit 1; }
# case|how the export list is changed (sed)|what the check must say
cases="removed|/^ *$removed @/d|  $removed (since 1.1.0.0)
changed|s/_ZNK7TString6LengthEv/_ZNK7TString6LengthEi/|  _ZNK7TString6LengthEv (since 1.0.0.0)
changed|s/_ZNK7TString6LengthEv/_ZNK7TString6LengthEi/|  $version _ZNK7TString6LengthEi
added|\$a\\    _ZN7TString7ReserveEj @9999|  $version _ZN7TString7ReserveEj"
status=0
while IFS='|' read -r name edit expected; do
  sed "$edit" "$def" >"$scratch/$name.def"
  if output="$(check "$scratch/$name.def" "$baseline")"; then
    echo "FAIL: the check passed an export list with a name $name" >&2
    status=1
  elif ! grep -qxF -- "$expected" <<<"$output"; then
    echo "$output" >&2
    echo "FAIL: the check of a name $name did not say: $expected" >&2
    status=1
  else
    echo "ok: a name $name: $expected"
  fi
done <<<"$cases"

# A baseline line it cannot read is an error, not a name dropped.
{ cat "$baseline"; echo "1.1 _ZN7TString7ReserveEj"; } >"$scratch/unreadable.exports"
if output="$(check "$def" "$scratch/unreadable.exports")" || ! grep -qF "is not 'a.b.c.d name'" <<<"$output"; then
  echo "$output" >&2
  echo "FAIL: an unreadable baseline line was not refused" >&2
  status=1
fi
exit $status
