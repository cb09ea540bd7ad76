#!/bin/sh
# Makes a new directory NAME.XXXXXX on a memory file system (/dev/shm, where
# it is a writable tmpfs) and prints its path; ends with 1 where there is
# none. The tests keep their nodes there: HORAX flushes every file it writes
# to the disk, and a test on a disk spends most of its time waiting for
# that, many times as long when other programs keep the disk busy.
#   sh memory_dir.sh NAME
set -eu
base=/dev/shm
if [ "$(stat -f -c %T "$base" 2>/dev/null)" = tmpfs ] && [ -w "$base" ]; then
  exec mktemp -d "$base/$1.XXXXXX"
fi
exit 1
