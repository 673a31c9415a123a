#!/usr/bin/env bash
# A local copy cut short by a full disk: the probe runs with a file-size limit (the Wine
# server outside it), so every write past the limit fails as on a full disk. The old
# local copy must stay whole (or stay missing), no temporary file may stay behind, and
# the next load without the limit must work without a hand repair.
#   cut-copy.sh <wine-run> <bin folder>
set -euo pipefail
wine_run="$1" bin="$2"
fixtures="$bin/plugin-fixtures"
station="$(mktemp -d "$bin/cut-copy.XXXXXX")"
trap 'rm -rf "$station"' EXIT
cp "$bin/plugin_probe.exe" "$bin/qel_dev.dll" "$fixtures/station/qel_dev.rsc" "$station/"
mkdir "$station/Local" "$station/Released"
# 2 MiB released copy, a limit of 512 KiB: the copy fails half way.
cp "$fixtures/large_v2.dll" "$station/Released/big.dll"
cp "$fixtures/plain.dll" "$station/Local/big.dll"

probe() { (cd "$station" && "$wine_run" plugin_probe.exe "$@" | tr -d '\r'); }
limited_probe() { (cd "$station" && trap '' XFSZ && ulimit -f 512 && "$wine_run" plugin_probe.exe "$@" | tr -d '\r'); }
fail() { echo "FAIL: $*" >&2; exit 1; }
leftovers() { find "$station/Local" -iname '*.tmp' | wc -l; }

probe report >/dev/null  # the server starts here, outside the limit

# An update onto a full disk: error 14, the old copy as it was.
out="$(limited_probe update:big.dll)"
echo "$out"
grep -qF "update:big.dll -> '' status=1 code=14 source='Unable to Update Local DLL 'big.dll'\\n'" <<<"$out" ||
  fail "the cut update is not error 14"
cmp -s "$fixtures/plain.dll" "$station/Local/big.dll" || fail "the old local copy was changed"
[ "$(leftovers)" -eq 0 ] || fail "a temporary file stayed behind"

# First use onto a full disk: no local copy at all, then a normal first use.
rm "$station/Local/big.dll"
out="$(limited_probe load:big.dll)"
echo "$out"
grep -qF "load:big.dll -> '' status=1 code=14" <<<"$out" || fail "the cut first use is not error 14"
[ ! -e "$station/Local/big.dll" ] || fail "a part of the copy stands under the library's name"
[ "$(leftovers)" -eq 0 ] || fail "a temporary file stayed behind"

out="$(probe load:big.dll)"
echo "$out"
grep -qF "load:big.dll -> '' status=0 code=0" <<<"$out" || fail "the load after the full disk failed"
cmp -s "$fixtures/large_v2.dll" "$station/Local/big.dll" || fail "the local copy is not the released one"
echo "a cut copy left the old local copy or none, and no temporary file"
