# Sourced by the SDK checks: the SDK as an author gets it, and a project configured
# against it the way an author does.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# unpack_sdk <build dir> <scratch dir> <source root>: packs the build's SDK as its ZIP
# into <scratch>/archive, unpacks it into <scratch>/unpacked and sets sdk to the one
# folder the archive holds.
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

# configure_against_sdk <source> <binary dir> <generator> <emulator>: only the SDK's
# toolchain file and its folder as CMAKE_PREFIX_PATH (the toolchain makes the SDK a
# search root of its own); the emulator runs the station tool that qel_dev_add_plugin
# checks each plug-in with.
configure_against_sdk() {
  cmake -S "$1" -B "$2" -G "$3" \
    -DCMAKE_TOOLCHAIN_FILE="$sdk/lib/cmake/qel_dev/mingw32-toolchain.cmake" \
    -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_CROSSCOMPILING_EMULATOR="$4" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$2.configure.log" 2>&1 ||
    { cat "$2.configure.log" >&2; fail "configuring $1 against $sdk"; }
}
