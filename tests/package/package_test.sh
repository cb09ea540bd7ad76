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
# - it installs into a dpkg database of its own (under a temporary root, with
#   this machine's entries of the packages it depends on), its programs run,
#   and it is removed again without a trace. The machine's own dpkg database
#   and log are not touched.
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

# The files of make install, the manual pages compressed, and Debian's own.
quietly "$cmake" --install "$build" --prefix "$work/plain"
{
  (cd "$work/plain" && find . ! -type d) |
    sed 's|^\./||; s|^\(share/man/man1/.*\.1\)$|\1.gz|'
  printf '%s\n' share/doc/horax/changelog.gz share/doc/horax/copyright \
    share/lintian/overrides/horax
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

mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
usr=$work/unpacked/usr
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
  *)
    cmp -s "$usr/$file" "$work/plain/$file" ||
      fail "$file differs from make install's" ;;
  esac
done <"$work/packed.txt"

# Install and remove it in a dpkg database of its own. The packages it
# depends on are entered there as this machine has them (those it has), so
# that dpkg checks its dependencies for real.
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/available"
: >"$admin/status"
for name in $(dpkg-deb -f "$deb" Depends | tr '|' ',' | tr ',' '\n' |
  sed 's/(.*//; s/ //g; /^$/d' | sort -u); do
  if dpkg-query -s "$name" >"$work/entry.txt" 2>/dev/null; then
    cat "$work/entry.txt" >>"$admin/status"
    echo >>"$admin/status"
  fi
done
dpkg_root() {
  dpkg --root="$root" --log=/dev/null --force-not-root "$@" \
    >"$work/dpkg.txt" 2>&1
}
if ! dpkg_root -i "$deb"; then
  fail "dpkg -i: $(cat "$work/dpkg.txt")"
else
  [ "$(dpkg-query --admindir="$admin" -W -f '${Status}' horax)" = \
    "install ok installed" ] || fail "dpkg does not have it installed"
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
    ! -path './var/lib/dpkg*')
  [ -z "$left" ] || fail "dpkg -P left behind: $left"
fi

if [ "$failures" -ne 0 ]; then
  echo "package: 0 passed, 1 failed"
  exit 1
fi
echo "package: 1 passed, 0 failed"
