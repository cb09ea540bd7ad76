#!/bin/sh
# The Debian package of make package: its programs built as make package
# builds them, in a build directory of their own (BUILD_DIR/package-build,
# kept for the next round: STEP build, an entry of its own that ctest starts
# among the first), then packed into a temporary directory and checked
# (STEP check):
# - lintian finds no error and no warning, and none of its hints that a
#   program is not linked or stripped as Debian builds programs;
# - it holds what make install of BUILD_DIR installs, under /usr, with the
#   manual pages compressed (gzip -9n), the documents among them, plus the
#   copyright file, the changelog and the lintian overrides;
# - as installed (unpacked into a temporary root): the programs, the binkd
#   hook and the monthly job run from the installed paths with the
#   installed examples; the timer, its service and the cron file lead to
#   the installed horax-month, and the job does nothing until a node is
#   named in /etc/default/horax; as root in a node directory of another
#   user, the programs refuse and the job runs as that user (skipped, with
#   a line, where the test cannot chown);
# - it installs into a dpkg database of its own (under a temporary root, with
#   this machine's entries of the packages it depends on), its maintainer
#   scripts enable the timer there, its programs run, and it is removed
#   again without a trace. The machine's own dpkg database, log and systemd
#   are not touched.
# Skipped, in one line that says why (exit code 77), without lintian or dpkg.
#   sh package_test.sh build|check CMAKE CPACK SOURCE_DIR BUILD_DIR CXX_COMPILER
#     GENERATOR
set -eu
step=$1
cmake=$2
cpack=$3
source_dir=$4
build=$5
cxx=$6
generator=$7

for tool in lintian dpkg dpkg-deb dpkg-query dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package test SKIPPED: $tool is not installed" \
      "(Debian: apt-get install lintian, which brings dpkg-dev)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/horax-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Runs a step with its output in a log, shown only when the step fails.
quietly() {
  if ! "$@" >"$work/step.log" 2>&1; then
    echo "FAIL: $*"
    cat "$work/step.log"
    exit 1
  fi
}

deb_build=$build/package-build
if [ "$step" = build ]; then
  quietly "$cmake" -C "$source_dir/cmake/debian_build.cmake" -G "$generator" \
    -DCMAKE_CXX_COMPILER="$cxx" -S "$source_dir" -B "$deb_build"
  quietly "$cmake" --build "$deb_build" -j 2
  echo "package build: 1 passed, 0 failed"
  exit 0
fi
quietly "$cpack" -G DEB --config "$deb_build/CPackConfig.cmake" -B "$work/out"
set -- "$work"/out/horax_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "FAIL: cpack made no single .deb: $*"
  exit 1
fi
deb=$1

# lintian: -I shows the hints too, among them the two that tell of programs
# built otherwise than Debian builds them.
if lintian --help 2>&1 | grep -q -- '--fail-on'; then
  strict="--fail-on error,warning"
else
  strict="--fail-on-warnings"
fi
# shellcheck disable=SC2086
lintian -I $strict "$deb" >"$work/lintian.txt" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian.txt")"
if grep -E 'hardening-no-bindnow|binary-has-unneeded-section' \
  "$work/lintian.txt" >/dev/null; then
  fail "lintian: $(grep -E 'hardening|unneeded' "$work/lintian.txt")"
fi

# The files of make install, the manual pages compressed, and Debian's own:
# besides /usr, the monthly job's units, cron file and setting.
quietly "$cmake" --install "$build" --prefix "$work/plain"
{
  (cd "$work/plain" && find . ! -type d) |
    sed 's|^\./||; s|^\(share/man/man1/.*\.1\)$|\1.gz|'
  printf '%s\n' share/doc/horax/changelog.gz share/doc/horax/copyright \
    share/lintian/overrides/horax ./etc/cron.d/horax ./etc/default/horax \
    ./lib/systemd/system/horax-month.service \
    ./lib/systemd/system/horax-month.timer
} | sort >"$work/expected.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' |
  sort >"$work/packed.txt"
diff "$work/expected.txt" "$work/packed.txt" >"$work/diff.txt" ||
  fail "the package's files differ from make install's" \
    "(<: only make install's, >: only the package's):
$(cat "$work/diff.txt")"

# The documents, as make install lays them out: the README and the
# Markdown documents of doc/, the manual among them.
for document in "$source_dir/README.md" "$source_dir"/doc/*.md; do
  file=share/doc/horax/${document#"$source_dir"/}
  grep -qx "$file" "$work/packed.txt" || fail "the package lacks $file"
done

# Unpacked where another user (uid 65534, below) can reach it when the test
# runs as root: TMPDIR may lie in a directory of root's own.
reach=$work
if [ "$(id -u)" -eq 0 ]; then
  reach=$(sh "$source_dir/tests/memory_dir.sh" horax-installed 2>/dev/null) ||
    reach=$(mktemp -d /tmp/horax-installed.XXXXXX)
  trap 'rm -rf "$work" "$reach"' EXIT
  chmod 755 "$reach"
fi
unpacked=$reach/unpacked
mkdir "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
usr=$unpacked/usr
# No file name and no time stamp in a gzip header (gzip -n): the same
# sources give the same files.
for file in "$usr"/share/man/man1/*.gz "$usr/share/doc/horax/changelog.gz"; do
  [ "$(od -An -tx1 -N8 "$file" | tr -d ' ')" = 1f8b080000000000 ] ||
    fail "$(basename "$file") has a file name or time stamp in its gzip header"
done
for page in "$usr"/share/man/man1/*.1.gz; do
  name=$(basename "$page" .gz)
  gzip -dc "$page" | cmp -s - "$source_dir/doc/$name" ||
    fail "$name.gz is not doc/$name"
done
gzip -dc "$usr/share/doc/horax/changelog.gz" |
  cmp -s - "$source_dir/packaging/changelog" ||
  fail "changelog.gz is not packaging/changelog"
while read -r file; do
  case $file in
  bin/* | share/man/* | share/doc/horax/changelog.gz) ;;
  share/doc/horax/copyright)
    cmp -s "$usr/$file" "$source_dir/packaging/copyright" ||
      fail "$file is not packaging/copyright" ;;
  share/lintian/overrides/horax)
    cmp -s "$usr/$file" "$source_dir/packaging/lintian-overrides" ||
      fail "$file is not packaging/lintian-overrides" ;;
  ./etc/cron.d/horax)
    cmp -s "$unpacked/$file" "$source_dir/examples/month/horax.cron" ||
      fail "$file is not examples/month/horax.cron" ;;
  ./etc/default/horax)
    cmp -s "$unpacked/$file" "$source_dir/examples/month/horax.default" ||
      fail "$file is not examples/month/horax.default" ;;
  ./lib/systemd/system/*)
    cmp -s "$unpacked/$file" "$source_dir/examples/month/${file##*/}" ||
      fail "$file is not examples/month/${file##*/}" ;;
  *)
    cmp -s "$usr/$file" "$work/plain/$file" ||
      fail "$file differs from make install's" ;;
  esac
done <"$work/packed.txt"

# As installed: the programs, the hook and the monthly job from the
# unpacked package, each from its installed path, with the installed
# examples.
etc=$unpacked/etc
job=$usr/lib/horax/horax-month-job
# The timer and the cron file lead to the installed horax-month: both run
# the installed job, which runs horax-month from bin/ beside it.
service=$unpacked/lib/systemd/system/horax-month.service
timer=$unpacked/lib/systemd/system/horax-month.timer
grep -qx 'ExecStart=/usr/lib/horax/horax-month-job' "$service" ||
  fail "horax-month.service does not run /usr/lib/horax/horax-month-job"
grep -qx 'Persistent=true' "$timer" ||
  fail "horax-month.timer is not Persistent=true"
grep -qx 'OnCalendar=.*' "$timer" || fail "horax-month.timer has no OnCalendar"
grep -qx '[0-9*/, -]* root test -d /run/systemd/system || /usr/lib/horax/horax-month-job' \
  "$etc/cron.d/horax" ||
  fail "/etc/cron.d/horax does not run the job where systemd does not: $(
    grep -v '^#' "$etc/cron.d/horax")"
[ -x "$job" ] || fail "/usr/lib/horax/horax-month-job is not a program"
[ -x "${job%/*}/../../bin/horax-month" ] &&
  grep -q 'month=${0%/\*}/../../bin/horax-month$' "$job" ||
  fail "the job does not run the installed horax-month"
# Nothing runs until a node directory is named.
code=0
out=$("$job" "$etc/default/horax" 2>&1) || code=$?
[ "$code" -eq 0 ] && [ -z "$out" ] ||
  fail "the job with the installed /etc/default/horax ended with $code: $out"

node=$reach/as-installed
mkdir "$node"
cp "$usr"/share/doc/horax/examples/node/HORAX.* "$node/"
# A period that began long ago: the job finds the month due.
printf '01/01/2020 00:05:00 Reseting limits...\r\n' >"$node/HORAX.LOG"
(cd "$node" && "$usr/bin/horax-check" >/dev/null) ||
  fail "the installed horax-check finds fault with the installed example node"
hook() {
  perl "$source_dir/tests/package/hook_driver.pl" \
    "$usr/share/horax/binkd/horax.pl" \
    "$usr/share/doc/horax/examples/binkd/horax.inc" "$usr/bin" "$node" "$@" \
    2>&1
}
# The installed hook with the installed binkd.cfg lines (horax-lists
# OVER.LST): 2:5020/1000 gets in, its 3000 seconds put it over the 2400
# that the example's LIMITIN rule allows, and at its next login it is
# refused.
out=$(hook 2:5020/1000 3000)
expected="horax: let in: 2:5020/1000.0
after_handshake: ''
horax: inbound session of 3000 s with 2:5020/1000.0 written to .\\T-HIST.\$01 and handed to horax 1"
[ "$out" = "$expected" ] || fail "the installed hook, first session: $out"
out=$(hook 2:5020/1000 60)
[ "$out" = "horax: refused: 2:5020/1000.0 is on OVER.LST
after_handshake: 'time limit reached'" ] ||
  fail "the installed hook, second session: $out"
(cd "$node" && "$usr/bin/horax-usage" --tsv >/dev/null) ||
  fail "the installed horax-usage failed"

# The month of that node: its user runs the job, as the timer or cron
# would, from the settings file with the one line that names the node.
settings=$work/default
cp "$etc/default/horax" "$settings"
echo "HORAX_NODE=$node" >>"$settings"
month_job() {
  code=0
  out=$("$job" "$settings" 2>&1) || code=$?
}
foreign=yes
if [ "$(id -u)" -ne 0 ]; then
  foreign=
  echo "package: the root guard is not tried: the test does not run as root"
elif ! chown -R 65534:65534 "$node" 2>/dev/null; then
  foreign=
  echo "package: the root guard is not tried: cannot chown to uid 65534 here"
fi
if [ -n "$foreign" ]; then
  # Root in the node of another user: every program refuses, and says as
  # whom to run it; nothing changes.
  owner=$(stat -c %U "$node")
  before=$(cd "$node" && ls -ln)
  for run in "horax-month --due" "horax RESET" "horax STAT" "horax 1"; do
    code=0
    # shellcheck disable=SC2086
    out=$(cd "$node" && NO_COLOR=1 "$usr/bin/"$run 2>&1) || code=$?
    case $run in horax-month*) want=7 ;; *) want=1 ;; esac
    [ "$code" -eq "$want" ] && printf '%s\n' "$out" | grep -qxF \
      "The node directory belongs to $owner: run this as $owner, not as root (runuser -u $owner -- $run); nothing was changed." ||
      fail "$run as root in $owner's node ended with $code: $out"
  done
  [ "$(cd "$node" && ls -ln)" = "$before" ] ||
    fail "root changed the node of $owner"
fi
# The month before the current one, looked at before and after the job in
# case it runs at the turn of a month.
last_month() { date -d "$(date +%Y-%m-01) -1 day" +%Y-%m; }
before=$(last_month)
month_job
last=$(last_month)
[ "$before" = "$last" ] || [ -e "$node/stat-$last.sta" ] || last=$before
[ "$code" -eq 0 ] && [ "$out" = "Month $last closed: report kept as \
stat-$last.sta, log kept as log-$last.log, limits reset." ] ||
  fail "the job ended with $code: $out"
[ ! -e "$node/HORAX.DAT" ] && [ ! -e "$node/OVER.LST" ] &&
  grep -q '2:5020/1000.0 |     50:00 ' "$node"/stat-*.sta ||
  fail "the job did not close the month: $(ls "$node")"
if [ -n "$foreign" ]; then
  [ -z "$(find "$node" ! -user 65534)" ] ||
    fail "the job made files that are not $owner's: $(find "$node" ! -user 65534)"
fi
# Closed: nothing is due until next month, and the new month lets it in.
month_job
[ "$code" -eq 0 ] && [ -z "$out" ] ||
  fail "the job, with nothing due, ended with $code: $out"
out=$(hook 2:5020/1000 60)
printf '%s\n' "$out" | grep -qx "after_handshake: ''" ||
  fail "the installed hook after the month: $out"

# Install and remove it in a dpkg database of its own. The packages it
# depends on are entered there as this machine has them (those it has), so
# that dpkg checks its dependencies for real.
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
# The directories systemd has where it runs; the package leaves them.
systemd_dirs='./etc ./etc/systemd ./etc/systemd/system ./var/lib/systemd'
(cd "$root" && mkdir -p $systemd_dirs)
: >"$admin/available"
: >"$admin/status"
for name in $(dpkg-deb -f "$deb" Depends | tr '|' ',' | tr ',' '\n' |
  sed 's/(.*//; s/ //g; /^$/d' | sort -u); do
  if dpkg-query -s "$name" >"$work/entry.txt" 2>/dev/null; then
    cat "$work/entry.txt" >>"$admin/status"
    echo >>"$admin/status"
  fi
done
# The maintainer scripts run without a chroot into the root, which has no
# shell: dpkg tells them the root in DPKG_ROOT, where they act alone.
dpkg_root() {
  dpkg --root="$root" --log=/dev/null --force-not-root \
    --force-script-chrootless "$@" >"$work/dpkg.txt" 2>&1
}
if ! dpkg_root -i "$deb"; then
  fail "dpkg -i: $(cat "$work/dpkg.txt")"
else
  [ "$(dpkg-query --admindir="$admin" -W -f '${Status}' horax)" = \
    "install ok installed" ] || fail "dpkg does not have it installed"
  [ "$(dpkg-query --admindir="$admin" -W -f '${Conffiles}' horax |
    awk '{ print $1 }' | sort | tr '\n' ' ')" = \
    "/etc/cron.d/horax /etc/default/horax " ] ||
    fail "the conffiles are not /etc/cron.d/horax and /etc/default/horax"
  # The timer is enabled as debhelper's scripts enable one.
  [ "$(readlink "$root/etc/systemd/system/timers.target.wants/horax-month.timer")" = \
    /lib/systemd/system/horax-month.timer ] ||
    fail "the timer is not enabled: $(cat "$work/dpkg.txt")"
  mkdir "$work/node"
  for program in "$root"/usr/bin/*; do
    code=0
    (cd "$work/node" && NO_COLOR=1 timeout 60 "$program" /? </dev/null \
      >"$work/run.txt" 2>&1) || code=$?
    if [ "$code" -ge 124 ]; then
      fail "$(basename "$program") /? as installed ended with $code:" \
        "$(cat "$work/run.txt")"
    fi
  done
  dpkg_root -P horax || fail "dpkg -P: $(cat "$work/dpkg.txt")"
  left=$(cd "$root" && find . ! -path . ! -path ./var ! -path ./var/lib \
    ! -path './var/lib/dpkg*' | grep -vxF "$(echo $systemd_dirs |
      tr ' ' '\n')" || true)
  [ -z "$left" ] || fail "dpkg -P left behind: $left"
fi

if [ "$failures" -ne 0 ]; then
  echo "package: 0 passed, 1 failed"
  exit 1
fi
echo "package: 1 passed, 0 failed"
