#!/bin/sh
# The entry of one GoogleTest case, ctest's command for it:
#   sh case_result.sh RESULTS COMMAND... --gtest_filter=SUITE.CASE ...
# When its suite ran in this run of ctest (suite_run.sh), the case's part of
# that run is shown and its result is the entry's; otherwise the case runs on
# its own, as COMMAND. The suite's run counts only where it tells: a run that
# failed without a failed case (at its end: the leak check) or that ended
# outside a case leaves every case to run on its own, and a case that was
# not reached runs on its own; a case during which the run ended has failed.
# Any other command (the listing of the cases) is run as it is.
set -eu
results=$1
shift
name=
for arg in "$@"; do
  case $arg in
  --gtest_filter=*) name=${arg#--gtest_filter=} ;;
  esac
done
kept=$results/$PPID/$(printf '%s' "${name%%.*}" | tr '/' '%')
if [ -z "$name" ] || [ ! -f "$kept.rc" ]; then
  exec "$@"
fi

# The case's lines, from its start to its end, and what they tell:
# passed, failed, skipped, cut (the run ended during the case), missing (not
# reached) or unknown (the run tells nothing of its cases).
part=$(mktemp "${TMPDIR:-/tmp}/horax-case.XXXXXX")
trap 'rm -f "$part"' EXIT
verdict=$(awk -v name="$name" -v code="$(cat "$kept.rc")" -v part="$part" '
  # Whether the line is gtest'"'"'s line of that mark for a case; its case is
  # then in `ended` (text before the mark is output without a line end).
  function marks(line, mark,   at, rest) {
    at = index(line, mark)
    if (at == 0) return 0
    rest = substr(line, at + length(mark))
    if (mark == "[ RUN      ] ") {
      if (rest ~ / /) return 0
      ended = rest
      return 1
    }
    if (rest !~ /^[^ ,]+(, where .*)? \([0-9]+ ms\)$/) return 0
    ended = rest
    sub(/(, where .*)? \([0-9]+ ms\)$/, "", ended)
    return 1
  }
  {
    line = $0
    sub(/\r$/, "", line)  # a Windows program ends its lines with CR LF
    if (marks(line, "[ RUN      ] ")) {
      open = ended
      if (ended == name) { state = "cut"; print > part; next }
    }
    if (state == "cut") print > part
    if (marks(line, "[       OK ] ")) { result = "passed" }
    else if (marks(line, "[  SKIPPED ] ")) { result = "skipped" }
    else if (marks(line, "[  FAILED  ] ")) { result = "failed"; failures = 1 }
    else next
    if (ended == open) open = ""
    if (ended == name && state == "cut") state = result
  }
  END {
    counts = code == 0 || (code == 1 && failures) || open != ""
    if (!counts) print "unknown"
    else if (state == "") print "missing"
    else print state
  }' "$kept.out")

case $verdict in
passed | skipped | failed | cut)
  echo "(run with the other cases of ${name%%.*} in one process)"
  cat "$part"
  ;;
esac
case $verdict in
passed | skipped) exit 0 ;;
failed) exit 1 ;;
cut)
  echo "The run of ${name%%.*} ended during this case, with exit code" \
    "$(cat "$kept.rc")."
  exit 1
  ;;
*)
  rm -f "$part"
  exec "$@"
  ;;
esac
