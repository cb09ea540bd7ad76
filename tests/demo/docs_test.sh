#!/bin/sh
# The README and the manual pages show the example node as it is, and the
# README's commands (each "<!-- test: NAME -->" block) print what its
# "<!-- output: NAME -->" block says, as do the manual pages that show it.
#   sh docs_test.sh SOURCE_DIR BUILD_DIR_OF_THE_PROGRAMS
set -eu
source_dir=$1
programs=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/horax-docs.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The fenced block after the line "<!-- $2 -->" of the README.
readme_block() {
  awk -v marker="<!-- $1 -->" '
    $0 == marker { found = 1; next }
    found == 1 && /^```/ { found = 2; next }
    found == 2 && /^```/ { exit }
    found == 2 { print }' "$source_dir/README.md"
}

# The lines between ".\" begin NAME" and ".\" end NAME" of a manual page
# (doc/horax.1 unless named), with the roff escapes taken back.
man_block() {
  awk -v begin=".\\\\\" begin $1" -v end=".\\\\\" end $1" '
    $0 == begin { found = 1; next }
    $0 == end { exit }
    found && $0 != ".EX" && $0 != ".EE" { print }' \
    "$source_dir/doc/${2:-horax.1}" |
    sed -e 's/^\\&//' -e 's/\\-/-/g' -e 's/\\e/\\/g'
}

for f in HORAX.CTL HORAX.LIM; do
  tr -d '\r' <"$source_dir/examples/node/$f" >"$work/$f.expected"
  if ! grep -q "$(printf '\r$')" "$source_dir/examples/node/$f"; then
    fail "examples/node/$f lost its CR LF line ends"
  fi
  readme_block "examples/node/$f" >"$work/$f.readme"
  diff -u "$work/$f.expected" "$work/$f.readme" ||
    fail "README.md shows another examples/node/$f"
  man_block "examples/node/$f" >"$work/$f.man"
  diff -u "$work/$f.expected" "$work/$f.man" ||
    fail "doc/horax.1 shows another examples/node/$f"
done

# The README's commands, with the programs of this build on the PATH and
# their temporary directories in ours.
names=$(sed -n 's/^<!-- test: \([a-z-]*\) -->$/\1/p' "$source_dir/README.md")
[ -n "$names" ] || fail "the README has no commands to try"
for name in $names; do
  readme_block "test: $name" |
    sed "s#^PATH=\$PWD/build:#PATH=$programs:#" >"$work/$name.sh"
  readme_block "output: $name" >"$work/$name.expected"
  grep -q "^PATH=$programs:" "$work/$name.sh" || fail "the $name block sets no PATH"
  (cd "$source_dir" && NO_COLOR=1 TMPDIR="$work" sh -e "$work/$name.sh") \
    >"$work/$name.out" 2>&1 || fail "the $name commands failed"
  diff -u "$work/$name.expected" "$work/$name.out" ||
    fail "the $name commands print something else than the README says"
  for page in "$source_dir"/doc/*.1; do
    page=$(basename "$page")
    grep -q "^\.\\\\\" begin output: $name\$" "$source_dir/doc/$page" || continue
    man_block "output: $name" "$page" >"$work/$name.$page"
    diff -u "$work/$name.expected" "$work/$name.$page" ||
      fail "doc/$page shows another output of $name than the README"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "docs: 0 passed, 1 failed"
  exit 1
fi
echo "docs: 1 passed, 0 failed"
