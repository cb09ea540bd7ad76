#!/bin/sh
# A month of a small node in a few seconds: the example node of
# examples/node gets a dozen sessions from a few addresses, HORAX runs after
# each one as the mailer's batch would run it, then STAT and RESET; last,
# horax-usage shows the time left at the end of the month and writes it as
# a page into the build directory.
#
#   sh examples/demo.sh [BUILD_DIR]     (make demo does this)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
horax="$build/horax"
session="$build/horax-session"
usage="$build/horax-usage"
for program in "$horax" "$session" "$usage"; do
  if [ ! -x "$program" ]; then
    echo "demo: $program is missing; run make first." >&2
    exit 1
  fi
done

# Plain text: no colours, whatever the terminal.
NO_COLOR=1
export NO_COLOR

node=$(mktemp -d "${TMPDIR:-/tmp}/horax-demo.XXXXXX")
month=$(mktemp -d "${TMPDIR:-/tmp}/horax-demo-month.XXXXXX")
trap 'rm -rf "$node" "$month"' EXIT
cp "$here/node/HORAX.CTL" "$here/node/HORAX.LIM" "$node/"
cd "$node"

# Shows a DOS text file with its CR LF line ends as plain lines.
show() {
  if [ -f "$1" ]; then
    echo "--- $1"
    tr -d '\r' <"$1"
    echo
  else
    echo "--- $1 (none)"
  fi
}

# The event log from the start of the last run on.
last_run_log() {
  tr -d '\r' <HORAX.LOG |
    sed -n '/--- HORAX started/h; /--- HORAX started/!H; ${x;p;}'
}

# Runs HORAX with the banner left out; any exit code but 0 ends the demo.
run_horax() {
  out=$("$horax" "$@") || {
    code=$?
    echo "$out"
    echo "demo: horax $* ended with exit code $code" >&2
    exit 1
  }
  echo "$out" | sed 1,3d
}

# One session: the mailer appends it to T-HIST.$01, then its batch runs
# HORAX for task 1; the lines HORAX added to the log that name a list
# entry are shown.
n=0
session() {
  n=$((n + 1))
  printf '%2d. ' "$n"
  "$session" 'T-HIST.$01' "$@"
  before=0
  [ -f HORAX.LOG ] && before=$(wc -l <HORAX.LOG)
  run_horax 1
  tail -n +"$((before + 1))" HORAX.LOG | tr -d '\r' | cut -c21- |
    grep ' is added to ' | sed 's/^/      HORAX: /' || true
}

echo "=== A month at the node 2:5020/1234: sessions, HORAX after each"
session 2:5020/1000 900 in
session 2:5020/2000 600 out
session 2:5030/300 1500 out
session 2:5020/1000 1200 in
session 2:5020/1000.1 1800 in
session 2:5030/301 2400 out
session 2:5020/1000 900 out
session 2:5020/1000.1 2100 in
session 2:5020/2000 1200 in
session 2:5020/1000 2700 in
session 2:5030/300 600 out
session 2:5020/2000 2400 out

echo
echo "=== horax STAT"
run_horax STAT
show HORAX.STA

echo
echo "=== The lists at the end of the month"
for f in HORAX.LST OVER.LST FREQ.LST GROUPS.LST LIMITS.FLG; do show "$f"; done

echo
echo "=== The log of the last session's run, without its detail lines"
echo "    (the lines of every file probe and mask comparison)"
last_run_log | grep -v -e ' Compared ' -e ' Serching ' -e ' exists result: '

# The node as the month ended, for horax-usage after the RESET.
cp -R "$node/." "$month/"

echo
echo "=== horax RESET: a new month"
run_horax RESET
last_run_log
for f in HORAX.LST OVER.LST FREQ.LST GROUPS.LST HORAX.DAT; do show "$f"; done

echo
echo "=== horax-usage: the time left as the month ended, before the RESET"
cd "$month"
"$usage" || {
  echo "demo: horax-usage ended with exit code $?" >&2
  exit 1
}
"$usage" --html usage.html || {
  echo "demo: horax-usage --html ended with exit code $?" >&2
  exit 1
}
# The month's directory goes with the demo; the page is kept beside the
# programs.
page="$build/horax-usage-demo.html"
cp usage.html "$page"
echo "The page of the month is $page:"
echo "open it in a web browser. It stays there after the demo."
echo
echo "Demo done."
