// Copying HORAX.DAT and reading the copy.
#include "usage/totals_snapshot.h"

#include <algorithm>

namespace horax {
namespace {

constexpr std::size_t kBlockSize = 1 << 16;

// Copies up to `size` bytes of the open file into memory; the number
// copied.
DosError CopyToMemory(FileSystem& files, FileHandle from, std::uint64_t size,
                      std::unique_ptr<char[]>* bytes, std::uint64_t* copied) {
  *copied = 0;
  // Not filled first: every byte is read over at once.
  *bytes = std::make_unique_for_overwrite<char[]>(size);
  if (DosError e = files.Seek(from, 0); e != kOk) return e;
  std::size_t count = 0;
  DosError e =
      files.Read(from, bytes->get(), static_cast<std::size_t>(size), &count);
  *copied = count;
  return e;
}

// Copies `size` bytes of the open file into the temporary file `to`; the
// number copied, less at the end of the file.
DosError CopyToFile(FileSystem& files, FileHandle from, FileHandle to,
                    std::uint64_t size, std::uint64_t* copied) {
  *copied = 0;
  std::unique_ptr<char[]> block(new char[kBlockSize]);
  while (*copied < size) {
    std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(kBlockSize, size - *copied));
    std::size_t count = 0;
    if (DosError e = files.Read(from, block.get(), want, &count); e != kOk) {
      return e;
    }
    if (count == 0) break;
    if (DosError e = files.Write(to, std::string_view(block.get(), count));
        e != kOk) {
      return e;
    }
    *copied += count;
    if (count < want) break;
  }
  return kOk;
}

}  // namespace

TotalsSnapshot TakeSnapshot(FileSystem& files, bool temporary_file) {
  TotalsSnapshot snapshot;
  ScopedFile file(files);
  DosError error = files.Open(kTotalsFileName, OpenMode::kReadOnly, file.out());
  if (IsMissing(error)) return snapshot;
  snapshot.error = error;
  if (error != kOk) return snapshot;
  snapshot.exists = true;
  // A file that grows while it is copied is copied as it was at the start.
  std::uint64_t size = 0;
  if (DosError e = files.Size(file.get(), &size); e != kOk) {
    snapshot.error = e;
    return snapshot;
  }
  if (temporary_file && files.OpenTemporary(&snapshot.copy) == kOk) {
    std::uint64_t copied = 0;
    if (CopyToFile(files, file.get(), snapshot.copy, size, &copied) == kOk) {
      snapshot.size = copied;
      return snapshot;
    }
    // No room for the copy: the bytes are kept in memory instead.
    IgnoreError(files.Close(snapshot.copy));
    snapshot.copy = kNoFile;
  }
  snapshot.error =
      CopyToMemory(files, file.get(), size, &snapshot.bytes, &snapshot.size);
  return snapshot;
}

void DropSnapshot(FileSystem& files, TotalsSnapshot& snapshot) {
  if (snapshot.copy != kNoFile) IgnoreError(files.Close(snapshot.copy));
  snapshot.copy = kNoFile;
  snapshot.bytes.reset();
}

SnapshotReader::SnapshotReader(FileSystem& files,
                               const TotalsSnapshot& snapshot)
    : snapshot_(snapshot) {
  if (snapshot.copy != kNoFile) {
    file_ = std::make_unique<TotalsReader>(files, snapshot.copy);
  }
}

bool SnapshotReader::Next(TotalsRecord* record) {
  if (file_) {
    if (!file_->Next(record)) return false;
  } else {
    std::uint64_t at = count_ * kTotalsRecordSize;
    if (snapshot_.bytes == nullptr || at + kTotalsRecordSize > snapshot_.size) {
      return false;
    }
    *record = DecodeTotalsRecord(
        reinterpret_cast<const unsigned char*>(snapshot_.bytes.get()) + at);
  }
  ++count_;
  return true;
}

}  // namespace horax
