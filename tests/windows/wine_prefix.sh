#!/bin/sh
# The wine prefix of the Windows tests, made before them and removed after.
#   sh wine_prefix.sh start|stop PREFIX
# wineserver and wine's services run on after the program that started them
# and keep its output open: started by a test with ctest's pipes as output,
# they would keep ctest waiting for the end of those pipes. So the server is
# started here, with its output closed, and kept (-p) while the tests come
# and go; the services start with the prefix, with their output closed too.
set -eu
action=$1
WINEPREFIX=$2
export WINEPREFIX

stop() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    for temp in "$WINEPREFIX"/drive_c/users/*/Temp; do
      if [ -L "$temp" ]; then
        rm -rf "$(readlink "$temp")"
      fi
    done
    rm -rf "$WINEPREFIX"
  fi
}

case $action in
  start)
    stop  # what an interrupted round left behind
    mkdir -p "$WINEPREFIX" "${TMPDIR:-/tmp}"
    # Persistent for 10 minutes after the last program: a round that is cut
    # short leaves no server behind for longer.
    wineserver -p600 </dev/null >/dev/null 2>&1
    # As wine_run.sh does for the programs: wine that fails at once is run
    # again, twice at the most.
    attempt=1
    until wine wineboot -i </dev/null >/dev/null 2>&1; do
      if [ "$attempt" -eq 3 ]; then
        echo "wine prefix $WINEPREFIX: wineboot failed three times" >&2
        exit 1
      fi
      attempt=$((attempt + 1))
    done
    # The Windows programs' temporary directory, where the tests keep their
    # nodes, on a memory file system where there is one, as for the native
    # tests (../in_memory.sh).
    for temp in "$WINEPREFIX"/drive_c/users/*/Temp; do
      if [ -d "$temp" ] && memory=$(sh "$(dirname "$0")/../memory_dir.sh" \
        horax-wine-temp 2>/dev/null); then
        rm -rf "$temp"
        ln -s "$memory" "$temp"
      fi
    done
    # The server keeps the registry in memory for as long as it runs: the
    # prefix's own files say nothing of whether it is ready, this one does.
    : >"$WINEPREFIX/horax-ready"
    echo "wine prefix $WINEPREFIX ready"
    ;;
  stop)
    stop
    echo "wine prefix $WINEPREFIX removed"
    ;;
  *)
    echo "usage: wine_prefix.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
