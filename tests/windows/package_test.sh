#!/bin/sh
# make package-windows's zip: the programs, the README and the example
# node, every text file with CR LF line ends, and programs that run on their
# own (under wine a missing DLL would end them with exit code 53).
#   sh package_test.sh CMAKE BUILD_DIR ZIP
set -eu
cmake=$1
build=$2
zip=$3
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

files=$(find . -type f | sort | tr '\n' ' ')
expected="./horax-0.90/README.md ./horax-0.90/examples/node/HORAX.CTL \
./horax-0.90/examples/node/HORAX.LIM ./horax-0.90/horax-check.exe \
./horax-0.90/horax-gate.exe ./horax-0.90/horax-session.exe \
./horax-0.90/horax-usage.exe ./horax-0.90/horax.exe "
[ "$files" = "$expected" ] || fail "the zip holds: $files"

cr=$(printf '\r')
for text in README.md examples/node/HORAX.CTL examples/node/HORAX.LIM; do
  if grep -q -v "$cr\$" "horax-0.90/$text"; then
    fail "$text has lines without CR LF"
  fi
done

cd horax-0.90
code=0
wine horax.exe /? >out.txt 2>&1 </dev/null || code=$?
[ "$code" -eq 5 ] || fail "horax.exe /? ended with $code, not 5: $(cat out.txt)"
code=0
wine horax-session.exe >out.txt 2>&1 </dev/null || code=$?
[ "$code" -eq 2 ] || fail "horax-session.exe ended with $code, not 2: $(cat out.txt)"
code=0
wine horax-gate.exe >out.txt 2>&1 </dev/null || code=$?
[ "$code" -eq 2 ] || fail "horax-gate.exe ended with $code, not 2: $(cat out.txt)"
code=0
wine horax-check.exe /? >out.txt 2>&1 </dev/null || code=$?
[ "$code" -eq 0 ] || fail "horax-check.exe /? ended with $code, not 0: $(cat out.txt)"
code=0
wine horax-usage.exe /? >out.txt 2>&1 </dev/null || code=$?
[ "$code" -eq 0 ] || fail "horax-usage.exe /? ended with $code, not 0: $(cat out.txt)"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "package-windows: 1 passed, 0 failed"
