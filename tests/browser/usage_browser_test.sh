#!/bin/sh
# Runs usage_browser_test.pl with the headless Chromium of the machine, or
# says in one line why it is skipped (exit code 77, which ctest reports as
# skipped).
#   sh usage_browser_test.sh SOURCE_DIR PROGRAMS_DIR ARTIFACTS_DIR
set -eu
source_dir=$1
programs=$2
artifacts=$3
chromium=$(command -v chromium 2>/dev/null || true)
if [ -z "$chromium" ]; then
  echo "browser test SKIPPED: chromium is not installed (Debian: apt-get install --no-install-recommends chromium)"
  exit 77
fi
if ! command -v perl >/dev/null 2>&1; then
  echo "browser test SKIPPED: perl is not installed"
  exit 77
fi
exec perl "$source_dir/tests/browser/usage_browser_test.pl" "$source_dir" \
  "$programs" "$chromium" "$artifacts"
