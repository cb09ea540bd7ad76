// Reading HORAX.DAT record by record, a block at a time, so that memory
// stays the same however many records the file holds.
#ifndef HORAX_ACCOUNTING_TOTALS_READER_H_
#define HORAX_ACCOUNTING_TOTALS_READER_H_

#include <cstdint>
#include <memory>

#include "accounting/totals_record.h"
#include "platform/file_system.h"

namespace horax {

class TotalsReader {
 public:
  // Reads the open file `file` from its start.
  TotalsReader(FileSystem& files, FileHandle file);

  // The next whole record; false at the end of the file (a trailing
  // fragment is no record) or when a read fails (then error() says why).
  bool Next(TotalsRecord* record);
  // The number of whole records read so far.
  std::uint64_t count() const { return count_; }
  DosError error() const { return error_; }

 private:
  FileSystem& files_;
  FileHandle file_;
  std::unique_ptr<unsigned char[]> block_;
  std::size_t pos_ = 0;
  std::size_t filled_ = 0;
  bool at_end_ = false;
  std::uint64_t count_ = 0;
  DosError error_ = kOk;
};

}  // namespace horax

#endif  // HORAX_ACCOUNTING_TOTALS_READER_H_
