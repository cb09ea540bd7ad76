#!/bin/sh
# make package-windows's zip: the programs, the README, the documents of
# doc/ with the manual pages as plain text (their roff source where groff is
# missing), the example node and the monthly job's batch, every text file
# with CR LF line ends, the documents' links to the pages leading to them,
# and programs that run on their own (under wine a missing DLL would end
# them with exit code 53).
#   sh package_test.sh CMAKE BUILD_DIR ZIP SOURCE_DIR
set -eu
cmake=$1
build=$2
zip=$3
source_dir=$4
"$cmake" --build "$build" --target package-windows >/dev/null
unpacked=$(mktemp -d "${TMPDIR:-/tmp}/horax-wine-zip.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
cd "$unpacked"
"$cmake" -E tar xf "$zip"

failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

# The pages as groff makes them on this machine, as the build did.
page=.1.txt
command -v groff >/dev/null 2>&1 || page=.1
files=$(find . -type f | sort | tr '\n' ' ')
expected=$({
  echo ./horax-0.90/README.md
  for f in "$source_dir"/doc/*.md; do echo "./horax-0.90/doc/${f##*/}"; done
  for f in "$source_dir"/doc/*.1; do echo "./horax-0.90/doc/${f##*/}" | sed "s/\.1\$/$page/"; done
  for f in HORAX.CTL HORAX.LIM; do echo "./horax-0.90/examples/node/$f"; done
  echo ./horax-0.90/examples/windows/MONTH.BAT
  for f in horax horax-check horax-gate horax-month horax-session horax-usage; do
    echo "./horax-0.90/$f.exe"
  done
} | sort | tr '\n' ' ')
[ "$files" = "$expected" ] || fail "the zip holds: $files, not $expected"

cr=$(printf '\r')
for text in $(cd horax-0.90 && find README.md doc examples -type f); do
  if grep -q -v "$cr\$" "horax-0.90/$text"; then
    fail "$text has lines without CR LF"
  fi
done

# Every page is there as text, without overstrike or escapes, and every
# link of the documents to a page leads to it.
for f in "$source_dir"/doc/*.1; do
  name=${f##*/}
  text=horax-0.90/doc/$(echo "$name" | sed "s/\.1\$/$page/")
  [ -s "$text" ] || { fail "doc/$name is not in the zip"; continue; }
  if [ "$page" = .1.txt ]; then
    grep -q "^NAME$cr\$" "$text" || fail "$text has no NAME"
    if LC_ALL=C grep -q "$(printf '[\b\033]')" "$text"; then
      fail "$text holds overstrike or escape sequences"
    fi
  fi
done
for doc in horax-0.90/README.md horax-0.90/doc/*.md; do
  dir=${doc%/*}
  for target in $(grep -o '](\([^)#]*\.1\(\.txt\)\{0,1\}\))' "$doc" |
    sed 's/^](//; s/)$//'); do
    case $target in
    *"$page") [ -f "$dir/$target" ] || fail "$doc links to $target, not in the zip" ;;
    *) fail "$doc links to $target, not to the page's text" ;;
    esac
  done
done

cd horax-0.90
# Through wine_run.sh, which runs a program again when wine itself fails.
run() {
  sh "$source_dir/tests/windows/wine_run.sh" --merged "$WINEPREFIX" "$@" \
    >out.txt </dev/null
}
code=0
run horax.exe /? || code=$?
[ "$code" -eq 5 ] || fail "horax.exe /? ended with $code, not 5: $(cat out.txt)"
code=0
run horax-session.exe || code=$?
[ "$code" -eq 2 ] || fail "horax-session.exe ended with $code, not 2: $(cat out.txt)"
code=0
run horax-gate.exe || code=$?
[ "$code" -eq 2 ] || fail "horax-gate.exe ended with $code, not 2: $(cat out.txt)"
code=0
run horax-check.exe /? || code=$?
[ "$code" -eq 0 ] || fail "horax-check.exe /? ended with $code, not 0: $(cat out.txt)"
code=0
run horax-usage.exe /? || code=$?
[ "$code" -eq 0 ] || fail "horax-usage.exe /? ended with $code, not 0: $(cat out.txt)"
code=0
run horax-month.exe /? || code=$?
[ "$code" -eq 0 ] || fail "horax-month.exe /? ended with $code, not 0: $(cat out.txt)"
grep -q 'horax-month\.exe --due' examples/windows/MONTH.BAT ||
  fail "MONTH.BAT does not run horax-month.exe --due"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "package-windows: 1 passed, 0 failed"
