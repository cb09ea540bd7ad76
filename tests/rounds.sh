#!/bin/sh
# make test's three rounds: Release, sanitizers, Windows under wine.
#   sh tests/rounds.sh JOBS BUILD SANITIZE_BUILD WIN_BUILD
# With BUILD alone (make test-fast), the Release round only.
# The Release round is built first. While its tests run, the other two
# rounds are built behind them at a low priority, each into a log of its
# own, so that they take mostly the time the tests leave the cores idle;
# then the sanitizer round's tests run, then the Windows round's. The
# sanitizer round's build, needed first, goes before the Windows round's
# (nice 10 against 19). A build that fails shows its log; a round that
# fails ends the run, and the builds still going behind it are ended.
set -eu
jobs=$1
build=$2
sanitize_build=${3:-}
win_build=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

# Each build behind the tests runs in a process group of its own (setsid),
# ended as a whole when the run ends before it.
behind=
end_builds() {
  for pid in $behind; do
    kill -TERM "-$pid" 2>/dev/null || true
  done
  for pid in $behind; do
    wait "$pid" 2>/dev/null || true
  done
  behind=
}
trap end_builds EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs ctest in the build directory $1 and shows the line each skipped test
# gave (ctest itself shows none).
run_tests() {
  code=0
  (cd "$1" && sh "$here/in_memory.sh" ctest --output-on-failure -j "$jobs") ||
    code=$?
  grep -h " SKIPPED: " "$1/Testing/Temporary/LastTest.log" || true
  return "$code"
}

# Waits for the build whose process is $1 and whose log is $2; shows the log
# when it failed.
wait_build() {
  if ! wait "$1"; then
    cat "$2"
    echo "$3: the build failed (its log is $2)."
    return 1
  fi
  echo "$3: built (its log is $2)."
}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DHORAX_TESTS=ON
cmake --build "$build" -j "$jobs"
if [ -z "$sanitize_build" ]; then
  run_tests "$build"
  exit 0
fi

mkdir -p "$sanitize_build"
sanitize_log=$sanitize_build/build.log
setsid sh -c 'cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Debug -DHORAX_SANITIZE=ON \
  -DHORAX_TESTS=ON && exec nice -n 10 cmake --build "$1" -j "$2"' \
  sh "$sanitize_build" "$jobs" >"$sanitize_log" 2>&1 &
sanitize_pid=$!
behind=$sanitize_pid

windows=yes
sh "$here/windows/windows_round.sh" "$win_build" "$jobs" check || windows=
if [ -n "$windows" ]; then
  mkdir -p "$win_build"
  win_log=$win_build/build.log
  setsid nice -n 19 sh "$here/windows/windows_round.sh" "$win_build" "$jobs" \
    build >"$win_log" 2>&1 &
  win_pid=$!
  behind="$behind $win_pid"
fi

echo "Release round: the tests."
run_tests "$build"

wait_build "$sanitize_pid" "$sanitize_log" "Sanitizer round"
echo "Sanitizer round: the tests."
run_tests "$sanitize_build"

if [ -n "$windows" ]; then
  wait_build "$win_pid" "$win_log" "Windows round"
  echo "Windows round: the tests under wine."
  sh "$here/windows/windows_round.sh" "$win_build" "$jobs" test
fi
behind=
