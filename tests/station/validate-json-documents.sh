#!/bin/sh
# validate-json-documents.sh AJV SCHEMA FOLDER - every FOLDER/*.json against SCHEMA.
# No document at all is a failure: then the tests that should have kept them did not.
ajv="$1" schema="$2" folder="$3"
[ -x "$ajv" ] || { echo "$ajv is missing: ./dev installs it (npm install ajv-cli)"; exit 1; }
set -- "$folder"/*.json
[ -e "$1" ] || { echo "no --json document in $folder"; exit 1; }
# ajv prints each document's name with "valid" or its errors, and fails when one fails.
"$ajv" validate --spec=draft2020 --strict=true --all-errors --errors=text -s "$schema" -d "$folder/*.json"
