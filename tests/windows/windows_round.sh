#!/bin/sh
# make test's Windows round: cross-builds the Windows programs and their
# tests with mingw-w64 and runs them under wine. Without the cross compiler,
# wine or the GoogleTest sources it says so in one line and skips (exit 77
# for the step "check").
#   sh tests/windows/windows_round.sh BUILD_DIR JOBS [check|build|test]
# Without a step: all three.
set -eu
build=$1
jobs=$2
step=${3:-all}
gtest_sources=/usr/src/googletest

missing=
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 ||
  missing="$missing x86_64-w64-mingw32-g++-posix"
# wine is a script that needs the 64-bit loader (Debian package wine64).
{ command -v wineserver && wine --version; } >/dev/null 2>&1 ||
  missing="$missing wine"
[ -f "$gtest_sources/CMakeLists.txt" ] ||
  missing="$missing $gtest_sources"
if [ -n "$missing" ]; then
  echo "Windows round skipped: missing$missing (Debian: apt-get install g++-mingw-w64-x86-64-posix wine wine64 googletest)."
  [ "$step" = check ] && exit 77
  exit 0
fi
[ "$step" = check ] && exit 0

if [ "$step" = all ] || [ "$step" = build ]; then
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DHORAX_TESTS=ON \
    -DHORAX_GTEST_SOURCES="$gtest_sources"
  cmake --build "$build" -j "$jobs"
fi
if [ "$step" = all ] || [ "$step" = test ]; then
  cd "$build" && ctest --output-on-failure -j "$jobs"
fi
