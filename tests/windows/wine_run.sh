#!/bin/sh
# Runs a Windows program of the tests under wine, in the Windows round's own
# wine prefix: ctest lists the GoogleTest cases and runs each of them through
# this. The prefix is made (wine_prefix.sh) when it is not there yet, as when
# ctest lists the cases before the fixture "wine" has run.
#   sh wine_run.sh PREFIX PROGRAM [ARGUMENT ...]
#
# Rarely, wine ends with 1 at once, before the program has run, writing
# nothing (seen once here in a round of the Windows tests, and not again in
# thousands of runs). A test program always writes to its output, and a
# failed case ends with its report: a run that ends with 1 and no output is
# wine's failure, not the program's, and is made again (twice at the most),
# with a line on the error output that says so. Any other end is the
# program's and stands.
set -eu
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
  { rc=0; wine "$@" || rc=$?; echo "$rc" >"$status"; } | tee "$out"
  rc=$(cat "$status")
  if [ "$rc" != 1 ] || [ -s "$out" ] || [ "$attempt" = 3 ]; then
    exit "$rc"
  fi
  echo "wine_run.sh: wine ended with 1 before $1 wrote anything;" \
       "running it again" >&2
done
