// Block-wise reading of totals records.
#include "accounting/totals_reader.h"

namespace horax {
namespace {

constexpr std::size_t kRecordsPerBlock = 4096;
constexpr std::size_t kBlockSize = kRecordsPerBlock * kTotalsRecordSize;

}  // namespace

TotalsReader::TotalsReader(FileSystem& files, FileHandle file)
    : files_(files),
      file_(file),
      block_(std::make_unique_for_overwrite<unsigned char[]>(kBlockSize)) {
  error_ = files_.Seek(file_, 0);
  at_end_ = error_ != kOk;
}

bool TotalsReader::Next(TotalsRecord* record) {
  if (filled_ - pos_ < kTotalsRecordSize) {
    if (at_end_) return false;
    std::size_t count = 0;
    error_ = files_.Read(file_, reinterpret_cast<char*>(block_.get()),
                         kBlockSize, &count);
    if (error_ != kOk) count = 0;
    // A short read means the end of the file: what does not fill a whole
    // record there is a fragment and is passed over.
    at_end_ = error_ != kOk || count < kBlockSize;
    pos_ = 0;
    filled_ = count - count % kTotalsRecordSize;
    if (filled_ == 0) return false;
  }
  *record = DecodeTotalsRecord(&block_[pos_]);
  pos_ += kTotalsRecordSize;
  ++count_;
  return true;
}

}  // namespace horax
