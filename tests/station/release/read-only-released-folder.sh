#!/bin/sh
# read-only-released-folder.sh WINE_RUN BIN - publish into a released folder whose write
# permission is gone. Wine ignores the read-only attribute that a Windows program sets on a
# folder, and its root user writes past a read-only one, so the folder is made read-only
# from outside Wine, and the test shows that publish reads the attribute itself and
# refuses, naming the folder, with the folder left as it was.
set -u
wine_run="$1" bin="$2"
desk="$bin/stations/read-only-released-$$"
rm -rf "$desk"
mkdir -p "$desk/Released"
cp "$bin/qelstation.exe" "$bin/qel_dev.dll" "$desk/"
cp "$bin/station-fixtures/release-1.0.0.0/acme.dll" "$desk/Released/acme.dll"
chmod a-w "$desk/Released"
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
output="$(cd "$desk" && "$wine_run" qelstation.exe publish "$(windows "$bin/station-fixtures/release-1.1.0.0/acme.dll")" \
          --released "$(windows "$desk/Released")" </dev/null 2>&1)"
status=$?
chmod u+w "$desk/Released"
failed=0
expect() { printf '%s\n' "$output" | grep -qF -- "$1" || { echo "missing: $1"; failed=1; }; }
[ $status -eq 2 ] || { echo "exit code $status, not 2"; failed=1; }
expect "qelstation: the released folder '$(windows "$desk/Released")\\' is marked read-only: a release writes there"
expect "; nothing was released"
cmp -s "$desk/Released/acme.dll" "$bin/station-fixtures/release-1.0.0.0/acme.dll" || { echo "the released copy changed"; failed=1; }
[ ! -e "$desk/Released/history" ] || { echo "a history folder was made"; failed=1; }
[ $failed -eq 0 ] || printf '%s\n' "$output"
rm -rf "$desk"
[ $failed -eq 0 ] && echo "publish refused the read-only released folder"
exit $failed
