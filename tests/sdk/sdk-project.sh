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
# checks each plug-in with; further arguments go to cmake. QEL_SDK_COMPILER=clang takes
# the SDK's clang toolchain file instead of GCC's; either way the compiler must be the
# one meant.
configure_against_sdk() {
  local source="$1" binary="$2" generator="$3" emulator="$4" toolchain=mingw32-toolchain.cmake id=GNU
  shift 4
  if [ "${QEL_SDK_COMPILER:-gcc}" = clang ]; then
    toolchain=clang-mingw32-toolchain.cmake id=Clang
  fi
  cmake -S "$source" -B "$binary" -G "$generator" \
    -DCMAKE_TOOLCHAIN_FILE="$sdk/lib/cmake/qel_dev/$toolchain" \
    -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$binary.configure.log" 2>&1 ||
    { cat "$binary.configure.log" >&2; fail "configuring $source against $sdk"; }
  grep -qsx "set(CMAKE_CXX_COMPILER_ID \"$id\")" "$binary"/CMakeFiles/*/CMakeCXXCompiler.cmake ||
    fail "$source was not configured with the $id compiler of $toolchain"
}
