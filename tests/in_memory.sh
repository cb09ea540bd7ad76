#!/bin/sh
# Runs a command (ctest) with TMPDIR in a new directory on a memory file
# system (memory_dir.sh), removed when it ends; where there is none, as it
# is.
#   sh in_memory.sh COMMAND...
set -eu
if ! dir=$(sh "$(dirname "$0")/memory_dir.sh" horax-tests 2>/dev/null); then
  exec "$@"
fi
trap 'rm -rf "$dir"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
code=0
TMPDIR=$dir "$@" || code=$?
exit "$code"
