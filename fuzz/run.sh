#!/bin/sh
# Runs every fuzz target for a bounded time on a copy of its seed corpus.
#   fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET
set -eu
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in control_file rules_walk history totals list_file masks check; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "== $target: $seconds s"
  if ! "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/$target-" "$work" "$here/corpus/$target" \
      2>"$build/$target.log"; then
    echo "   FOUND a crash, leak or hang: see $build/$target.log"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" \
    "$build/$target.log" | sed 's/^/   /'
done
exit $status
