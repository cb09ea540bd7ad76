#!/bin/sh
# Runs binkd_test.pl with the real binkd, or says in one line why it is
# skipped (exit code 77, which ctest reports as skipped).
#   sh binkd_test.sh SOURCE_DIR PROGRAMS_DIR
set -eu
source_dir=$1
programs=$2
binkd=$(command -v binkd 2>/dev/null || true)
[ -n "$binkd" ] || { [ -x /usr/sbin/binkd ] && binkd=/usr/sbin/binkd; } || true
if [ -z "$binkd" ]; then
  echo "binkd test SKIPPED: binkd is not installed (Debian: apt-get install binkd)"
  exit 77
fi
if ! command -v perl >/dev/null 2>&1; then
  echo "binkd test SKIPPED: perl is not installed"
  exit 77
fi
if ! "$binkd" -vv 2>&1 | grep -q 'perl'; then
  echo "binkd test SKIPPED: $binkd is built without Perl hooks"
  exit 77
fi
exec perl "$source_dir/tests/binkd/binkd_test.pl" "$source_dir" "$programs" "$binkd"
