#!/bin/sh
# make demo's month played with the Windows programs under wine: it must
# print what the native demo prints (tests/demo/demo_expected.txt, dates
# and times masked), and every console line of the programs must end in
# CR LF.
#   sh demo_wine_test.sh SOURCE_DIR HORAX_EXE HORAX_SESSION_EXE HORAX_USAGE_EXE
set -eu
source_dir=$1
programs=$(mktemp -d "${TMPDIR:-/tmp}/horax-wine-demo.XXXXXX")
trap 'rm -rf "$programs"' EXIT

# Stand-ins named as the demo calls the programs: each runs its .exe under
# wine (through wine_run.sh, which runs it again when wine itself fails) and
# shows the console lines without their CR, marking a line that had none.
# wine_run.sh's own lines go to a file of their own, shown at the end, so
# they cannot change the demo's output.
wine_run="$source_dir/tests/windows/wine_run.sh"
notes="$programs/wine-notes.txt"
: >"$notes"
wrap() {
  cat >"$programs/$1" <<WRAPPER
#!/bin/sh
out=\$(mktemp "${TMPDIR:-/tmp}/horax-wine-out.XXXXXX")
code=0
sh '$wine_run' --merged "\$WINEPREFIX" '$2' "\$@" >"\$out" 2>>'$notes' ||
  code=\$?
sed -e 's/\r\$//' -e t -e 's/\$/ <line end without CR>/' "\$out"
rm -f "\$out"
exit \$code
WRAPPER
  chmod +x "$programs/$1"
}
wrap horax "$2"
wrap horax-session "$3"
wrap horax-usage "$4"

code=0
sh "$source_dir/tests/demo/demo_test.sh" "$source_dir" "$programs" || code=$?
cat "$notes" >&2
exit "$code"
