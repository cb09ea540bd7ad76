#!/bin/sh
# The console of horax.exe under wine. On a console (script(1) gives wine a
# terminal, and wine shows its console there) the screen is cleared and the
# banner coloured through the console functions, which wine turns into
# terminal sequences; with NO_COLOR set, or with the output redirected, only
# the texts appear. Lines end in CR LF.
#   sh console_wine_test.sh HORAX_EXE
set -eu
horax=$1
wine_run="$(cd "$(dirname "$0")" && pwd)/wine_run.sh"
if ! command -v script >/dev/null 2>&1; then
  echo "console-wine: skipped, no script(1) to give wine a terminal"
  exit 77
fi
node=$(mktemp -d "${TMPDIR:-/tmp}/horax-wine-console.XXXXXX")
trap 'rm -rf "$node"' EXIT
cd "$node"

failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

esc=$(printf '\033')
cr=$(printf '\r')
usage="Just run HORAX.EXE after each session.
Command line switch RESET can be used to reset
all time limits to 0"
plain="HORAX 0.90beta. Release Candidate #1   Session time limits for FidoNet nodes
Written by the HORAX developers for node operators.
Compiled 14/03/1998.
$usage"

# Redirected: the texts with CR LF line ends, and nothing else.
code=0
sh "$wine_run" --merged "$WINEPREFIX" "$horax" /? \
  >out.txt </dev/null || code=$?
[ "$code" -eq 5 ] || fail "redirected: exit code $code, not 5"
if [ "$(sed "s/$cr\$//" out.txt)" != "$plain" ]; then
  fail "redirected: not the plain banner and usage"
  cat -v out.txt
fi
if [ "$(grep -c "$cr\$" out.txt)" -ne 6 ]; then
  fail "redirected: not all of the 6 lines end in CR LF"
  cat -v out.txt
fi

# On a console: the output as the terminal got it, without the sequences
# with which wine hides and shows the cursor and clears to the line end,
# without CRs and empty lines. wine must own the terminal here, so this
# run cannot go through wine_run.sh: as there, a run that shows nothing is
# made again, twice at the most.
on_console() {
  for attempt in 1 2 3; do
    script -qec "$1 wine '$horax' /?" /dev/null </dev/null >raw.txt 2>&1 ||
      true
    shown=$(sed -e "s/$esc\[K//g" -e "s/$esc\[?25[lh]//g" -e "s/$cr//g" \
      raw.txt | grep -v '^$' || true)
    if [ -n "$shown" ]; then break; fi
  done
  printf '%s\n' "$shown"
}

shown=$(on_console "env -u NO_COLOR")
if [ -z "$shown" ]; then
  echo "console-wine: skipped, no terminal to be had"
  exit 77
fi
coloured="${esc}[H
${esc}[H${esc}[97mHORAX 0.90beta. Release Candidate #1${esc}[96m   Session time limits for FidoNet nodes
${esc}[93mWritten by the HORAX developers for node operators.
${esc}[mCompiled 14/03/1998.
$usage"
if [ "$shown" != "$coloured" ]; then
  fail "console: not the cleared screen and the coloured banner"
  printf '%s\n' "$shown" | cat -v
fi

shown=$(on_console "env NO_COLOR=1")
if [ "$shown" != "$plain" ]; then
  fail "console with NO_COLOR: not the plain banner and usage"
  printf '%s\n' "$shown" | cat -v
fi

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "console-wine: 3 passed, 0 failed"
