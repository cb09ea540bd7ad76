// HORAX.DAT as it stood while the node lock was held: its bytes copied,
// into a temporary file outside the node directory or into memory, so that
// it can be read at leisure once the lock is let go, however slowly what
// is read is printed.
#ifndef HORAX_USAGE_TOTALS_SNAPSHOT_H_
#define HORAX_USAGE_TOTALS_SNAPSHOT_H_

#include <cstdint>
#include <memory>
#include <string>

#include "accounting/totals_reader.h"
#include "accounting/totals_record.h"
#include "platform/file_system.h"

namespace horax {

struct TotalsSnapshot {
  DosError error = kOk;  // of opening or reading HORAX.DAT; missing is none
  bool exists = false;
  std::uint64_t size = 0;  // the bytes copied
  // The copy: a temporary file, or, where none could be had, the bytes.
  FileHandle copy = kNoFile;
  std::unique_ptr<char[]> bytes;

  std::uint64_t records() const { return size / kTotalsRecordSize; }
  std::uint64_t fragment() const { return size % kTotalsRecordSize; }
};

// Copies HORAX.DAT, as much of it as it held when opened. With
// `temporary_file` into a temporary file (so that memory stays the same
// whatever its size), into memory where the file layer has no temporary
// file to give, or without `temporary_file`.
TotalsSnapshot TakeSnapshot(FileSystem& files, bool temporary_file);

// Closes the temporary file, which goes with it.
void DropSnapshot(FileSystem& files, TotalsSnapshot& snapshot);

// The whole records of a snapshot, from the first.
class SnapshotReader {
 public:
  SnapshotReader(FileSystem& files, const TotalsSnapshot& snapshot);

  // The next record; false at the end, or when reading the copy fails
  // (then error() says why).
  bool Next(TotalsRecord* record);
  std::uint64_t count() const { return count_; }
  DosError error() const { return file_ ? file_->error() : kOk; }

 private:
  const TotalsSnapshot& snapshot_;
  std::unique_ptr<TotalsReader> file_;
  std::uint64_t count_ = 0;
};

}  // namespace horax

#endif  // HORAX_USAGE_TOTALS_SNAPSHOT_H_
