#!/bin/sh
# Runs a Windows program of the tests under wine, in the Windows round's own
# wine prefix: ctest lists the GoogleTest cases and runs each of them through
# this, and the scripts of the round run the programs through it too. The
# prefix is made (wine_prefix.sh) when it is not there yet, as when ctest
# lists the cases before the fixture "wine" has run.
#   sh wine_run.sh [--merged] PREFIX PROGRAM [ARGUMENT ...]
# With --merged the program's error output comes on its output, in the order
# written, as a console shows both (and then counts as output below).
#
# Rarely, wine ends with 1 at once, before the program has run, writing
# nothing (seen here twice in some thousands of runs: once for a test
# program, once for horax-session in the demo). A test program always writes
# to its output and a failed case ends with its report; HORAX's programs say
# why whenever they end with 1. So a run that ends with 1 and no output is
# wine's failure, not the program's, and is made again (twice at the most),
# with a line on the error output that says so. Any other end is the
# program's and stands.
set -eu
merged=no
if [ "$1" = --merged ]; then
  merged=yes
  shift
fi
WINEPREFIX=$1
shift
# No debug output (it would mix with the programs'), no .NET or HTML engine;
# Debian's wineserver keeps a directory in TMPDIR, one inside the prefix.
TMPDIR=$WINEPREFIX/tmp
WINEDEBUG=-all
WINEDLLOVERRIDES=mscoree,mshtml=
export WINEPREFIX TMPDIR WINEDEBUG WINEDLLOVERRIDES
if [ ! -f "$WINEPREFIX/horax-ready" ]; then
  sh "$(dirname "$0")/wine_prefix.sh" start "$WINEPREFIX" >/dev/null
fi
out=$(mktemp "$TMPDIR/wine-run-out.XXXXXX")
status=$(mktemp "$TMPDIR/wine-run-status.XXXXXX")
trap 'rm -f "$out" "$status"' EXIT
for attempt in 1 2 3; do
  # The output still goes to the caller as it comes, through a pipe as
  # before; a copy tells whether there was any.
  {
    rc=0
    if [ "$merged" = yes ]; then
      wine "$@" 2>&1 || rc=$?
    else
      wine "$@" || rc=$?
    fi
    echo "$rc" >"$status"
  } | tee "$out"
  rc=$(cat "$status")
  if [ "$rc" != 1 ] || [ -s "$out" ] || [ "$attempt" = 3 ]; then
    exit "$rc"
  fi
  echo "wine_run.sh: wine ended with 1 before $1 wrote anything;" \
       "running it again" >&2
done
