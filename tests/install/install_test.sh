#!/bin/sh
# Installs the build into a temporary prefix, as cmake --install and
# make install PREFIX=... do, and runs what was installed.
#   sh install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -eu
cmake=$1
build=$2
source_dir=$3
prefix=$(mktemp -d "${TMPDIR:-/tmp}/horax-install.XXXXXX")
node=$(mktemp -d "${TMPDIR:-/tmp}/horax-node.XXXXXX")
trap 'rm -rf "$prefix" "$node"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for f in bin/horax bin/horax-session bin/horax-gate bin/horax-check \
  bin/horax-usage bin/horax-month lib/horax/horax-month-job; do
  [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
# Every program's manual page, as it is written, each a page of its own
# (none a mere ".so" to another).
for page in "$source_dir"/doc/*.1; do
  name=${page##*/}
  cmp -s "$page" "$prefix/share/man/man1/$name" ||
    fail "share/man/man1/$name is not the manual page doc/$name"
  if grep -q '^\.so ' "$page"; then
    fail "doc/$name only points to another page"
  fi
done
# The documents: the README and the Markdown documents of doc/, laid out as
# in the sources so that their links hold, and nothing else in doc/.
cmp -s "$source_dir/README.md" "$prefix/share/doc/horax/README.md" ||
  fail "share/doc/horax/README.md is not the README"
for document in "$source_dir"/doc/*.md; do
  name=${document##*/}
  cmp -s "$document" "$prefix/share/doc/horax/doc/$name" ||
    fail "share/doc/horax/doc/$name is not doc/$name"
done
[ "$(cd "$source_dir/doc" && ls -- *.md)" = \
  "$(cd "$prefix/share/doc/horax/doc" && ls)" ] ||
  fail "share/doc/horax/doc/ holds: $(ls "$prefix/share/doc/horax/doc")"
[ -f "$prefix/share/doc/horax/doc/manual.md" ] ||
  fail "share/doc/horax/doc/manual.md, the manual, is not installed"
for f in HORAX.CTL HORAX.LIM; do
  cmp -s "$source_dir/examples/node/$f" \
    "$prefix/share/doc/horax/examples/node/$f" ||
    fail "share/doc/horax/examples/node/$f differs from examples/node/$f"
done
for f in binkd/horax.pl binkd/horax.inc month/horax.cron \
  month/horax-month.service month/horax-month.timer month/horax.default; do
  cmp -s "$source_dir/examples/$f" "$prefix/share/doc/horax/examples/$f" ||
    fail "share/doc/horax/examples/$f differs from examples/$f"
done
cmp -s "$source_dir/examples/month/horax-month-job" \
  "$prefix/lib/horax/horax-month-job" ||
  fail "lib/horax/horax-month-job is not examples/month/horax-month-job"
cmp -s "$source_dir/examples/binkd/horax.pl" "$prefix/share/horax/binkd/horax.pl" ||
  fail "share/horax/binkd/horax.pl is not the binkd hook"
grep -q "^perl-hooks /usr/share/horax/binkd/horax.pl\$" \
  "$prefix/share/doc/horax/examples/binkd/horax.inc" ||
  fail "horax.inc does not load the hook from where the package puts it"

# The installed horax: help ends with 5.
code=0
out=$(cd "$node" && NO_COLOR=1 "$prefix/bin/horax" /?) || code=$?
[ "$code" -eq 5 ] || fail "horax /? ended with $code, not 5"
expected='HORAX 0.90beta. Release Candidate #1   Session time limits for FidoNet nodes
Written by the HORAX developers for node operators.
Compiled 14/03/1998.
Just run HORAX.EXE after each session.
Command line switch RESET can be used to reset
all time limits to 0'
[ "$out" = "$expected" ] || fail "horax /? printed: $out"

# The installed example node with an installed horax-session: one session
# over the limit of the first rule ends on HORAX.LST. The installed
# horax-check finds nothing wrong with the node, before and after.
cp "$prefix/share/doc/horax/examples/node/"* "$node/"
(cd "$node" && "$prefix/bin/horax-check" >/dev/null) ||
  fail "horax-check finds fault with the installed example node"
(cd "$node" && "$prefix/bin/horax-session" 'T-HIST.$01' 2:5020/1000 5401 in \
  >/dev/null) || fail "horax-session failed"
code=0
(cd "$node" && NO_COLOR=1 "$prefix/bin/horax" >/dev/null) || code=$?
[ "$code" -eq 0 ] || fail "horax on the example node ended with $code"
[ "$(cat "$node/HORAX.LST" 2>/dev/null)" = "$(printf ' 2:5020/1000.0\r')" ] ||
  fail "HORAX.LST of the example node is not as expected"
# The installed horax-gate refuses it now, by that list.
code=0
out=$(cd "$node" && "$prefix/bin/horax-gate" HORAX.LST -- 2:5020/1000) || code=$?
[ "$code" -eq 1 ] || fail "horax-gate ended with $code, not 1"
[ "$out" = "2:5020/1000.0 is on HORAX.LST" ] || fail "horax-gate printed: $out"
(cd "$node" && "$prefix/bin/horax-check" --task 1 >/dev/null) ||
  fail "horax-check finds fault with the example node after a run"
# The installed horax-usage: 2:5020/1000 is over the 5400 seconds of line 25
# by one second, and on its list.
out=$(cd "$node" && "$prefix/bin/horax-usage" --tsv 2:5020/1000 |
  grep '^address' | head -n 1 | cut -f1-4,9,11)
[ "$out" = "$(printf 'address\t2:5020/1000.0\t25\tLIMITALL\t-1\tyes')" ] ||
  fail "horax-usage printed: $out"

# The installed monthly job: nothing while no node is named; then, as the
# owner of the node directory (the user the test runs as), the installed
# horax-month closes the month once it is due, here a period that began in
# 2020.
settings=$node/default
: >"$settings"
out=$("$prefix/lib/horax/horax-month-job" "$settings" 2>&1) ||
  fail "the monthly job without a node ended with $?: $out"
[ -z "$out" ] || fail "the monthly job without a node printed: $out"
month_node=$node/month
mkdir "$month_node"
cp "$prefix/share/doc/horax/examples/node/"* "$month_node/"
printf '01/01/2020 00:05:00 Reseting limits...\r\n' >"$month_node/HORAX.LOG"
(cd "$month_node" && "$prefix/bin/horax-session" --account 1 'T-HIST.$01' \
  2:5020/1000 60 in >/dev/null) || fail "horax-session --account failed"
echo "HORAX_NODE=$month_node" >"$settings"
# The month before the current one, looked at before and after the run in
# case it runs at the turn of a month.
last_month() { date -d "$(date +%Y-%m-01) -1 day" +%Y-%m; }
before=$(last_month)
code=0
out=$("$prefix/lib/horax/horax-month-job" "$settings" 2>&1) || code=$?
last=$(last_month)
[ "$before" = "$last" ] || [ -e "$month_node/stat-$last.sta" ] ||
  last=$before
[ "$code" -eq 0 ] && [ "$out" = "Month $last closed: report kept as \
stat-$last.sta, log kept as log-$last.log, limits reset." ] ||
  fail "the monthly job ended with $code: $out"
[ ! -e "$month_node/HORAX.DAT" ] && [ -s "$month_node/stat-$last.sta" ] ||
  fail "the monthly job did not close the month"
out=$("$prefix/lib/horax/horax-month-job" "$settings" 2>&1) ||
  fail "the monthly job, not due, ended with $?: $out"
[ -z "$out" ] || fail "the monthly job, not due, printed: $out"

# The manual pages are valid roff for man.
if command -v groff >/dev/null 2>&1; then
  for page in "$prefix"/share/man/man1/*.1; do
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
  done
fi

if [ "$failures" -ne 0 ]; then
  echo "install: 0 passed, 1 failed"
  exit 1
fi
echo "install: 1 passed, 0 failed"
