#!/bin/sh
# The cases of one GoogleTest suite, run together in one process: its output
# and exit code are kept for the entries of its cases (case_result.sh), which
# ctest runs after it. Starting a test program once per suite instead of
# once per case saves most of the start-ups, which cost most under the
# sanitizers (a large program to load) and under wine.
#   sh suite_run.sh RESULTS SUITE COMMAND...
# COMMAND is the test program, with the program that runs it (wine) before
# it. What it keeps is kept under the process id of the ctest that runs it
# (the parent of this script), so that no later run of ctest takes it for
# its own; what runs of ctest that have ended kept is removed here.
set -eu
results=$1
suite=$2
shift 2
run=$results/$PPID
mkdir -p "$run"
for dir in "$results"/*; do
  if [ "$dir" != "$run" ] && ! kill -0 "${dir##*/}" 2>/dev/null; then
    rm -rf "$dir"
  fi
done

kept=$run/$(printf '%s' "$suite" | tr '/' '%')
rm -f "$kept.out" "$kept.rc"
code=0
"$@" "--gtest_filter=$suite.*" >"$kept.out" 2>&1 </dev/null || code=$?
echo "$code" >"$kept.rc"

count() {
  grep -c "$1" "$kept.out" || true
}
echo "$suite: $(count '\[       OK \] .* ([0-9]* ms)') passed," \
  "$(count '\[  FAILED  \] .* ([0-9]* ms)') failed," \
  "$(count '\[  SKIPPED \] .* ([0-9]* ms)') skipped in one process" \
  "(exit code $code); each case's entry shows its own result"
