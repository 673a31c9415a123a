#!/bin/sh
# validate-json-documents.sh AJV SCHEMA FOLDER - every FOLDER/*.json against SCHEMA.
# No document at all is a failure: then the tests that should have kept them did not.
ajv="$1" schema="$2" folder="$3"
[ -x "$ajv" ] || { echo "$ajv is missing: ./dev installs it (npm install ajv-cli)"; exit 1; }
set -- "$folder"/*.json
[ -e "$1" ] || { echo "no --json document in $folder"; exit 1; }
status=0
for document in "$@"; do
  "$ajv" validate --spec=draft2020 --strict=true --all-errors --errors=text -s "$schema" -d "$document" \
    >/tmp/ajv-$$.log 2>&1 || { cat /tmp/ajv-$$.log; status=1; }
done
rm -f /tmp/ajv-$$.log
echo "$# documents checked against $schema"
exit $status
