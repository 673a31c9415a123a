#!/bin/sh
# validate-json-documents.sh AJV SCHEMA FOLDER - every FOLDER/*.json against SCHEMA, with
# the Ajv that ./dev installs beside its command-line tool AJV.
# No document at all is a failure: then the tests that should have kept them did not.
ajv="$1" schema="$2" folder="$3"
[ -x "$ajv" ] || { echo "$ajv is missing: ./dev installs it (npm install ajv-cli)"; exit 1; }
set -- "$folder"/*.json
[ -e "$1" ] || { echo "no --json document in $folder"; exit 1; }
modules="$(dirname "$ajv")/.."
exec node "$(dirname "$0")/validate-json-documents.js" "$modules" "$schema" "$@"
