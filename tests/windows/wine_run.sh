#!/bin/sh
# Runs a Windows program of the tests under wine, in the Windows round's own
# wine prefix: ctest lists the GoogleTest cases and runs each of them through
# this. The prefix is made (wine_prefix.sh) when it is not there yet, as when
# ctest lists the cases before the fixture "wine" has run.
#   sh wine_run.sh PREFIX PROGRAM [ARGUMENT ...]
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
exec wine "$@"
