# Sourced by the SDK checks: packs the build's SDK as its ZIP into <scratch>/archive,
# unpacks it into <scratch>/unpacked and sets sdk to the one folder the archive holds.
#   unpack_sdk <build dir> <scratch dir> <source root>
unpack_sdk() {
  local build="$1" scratch="$2" source_root="$3" archive
  archive="$(bash "$source_root/tools/pack-sdk.sh" "$build" "$scratch/archive")" ||
    fail "packing the SDK"
  cmake -E make_directory "$scratch/unpacked"
  (cd "$scratch/unpacked" && cmake -E tar xf "$archive") || fail "unpacking $archive"
  local folders=("$scratch"/unpacked/*)
  [ ${#folders[@]} -eq 1 ] && [ -d "${folders[0]}" ] ||
    fail "$archive does not hold exactly one top folder: ${folders[*]}"
  sdk="${folders[0]}"
}
