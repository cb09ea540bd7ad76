#!/bin/sh
# make demo's script, run as make demo runs it: it must end with 0 and print
# the month of tests/demo/demo_expected.txt (dates and times masked).
#   sh demo_test.sh SOURCE_DIR BUILD_DIR_OF_THE_PROGRAMS
set -eu
source_dir=$1
programs=$2
out=$(mktemp)
trap 'rm -f "$out" "$out.masked"' EXIT

code=0
sh "$source_dir/examples/demo.sh" "$programs" >"$out" 2>&1 || code=$?
if [ "$code" -ne 0 ]; then
  cat "$out"
  echo "FAIL: the demo ended with exit code $code"
  exit 1
fi
# The page goes into the build directory, which differs from machine to
# machine.
build=$(cd "$programs" && pwd)
sed -E -e 's#[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} #<stamp> #g' \
  -e 's#[0-9]{2}/[0-9]{2}/[0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}\.#<date>, <time>.#' \
  -e "s#$build/#<build>/#g" \
  "$out" >"$out.masked"
if ! diff -u "$source_dir/tests/demo/demo_expected.txt" "$out.masked"; then
  echo "FAIL: the demo's output differs from tests/demo/demo_expected.txt"
  exit 1
fi
if ! grep -q '^<!DOCTYPE html>' "$build/horax-usage-demo.html"; then
  echo "FAIL: the demo left no page in $build/horax-usage-demo.html"
  exit 1
fi
echo "demo: 1 passed, 0 failed"
