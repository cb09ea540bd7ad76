// Injected failures on top of another file layer.
#include "support/faulty_file_system.h"

#include "platform/dos_name.h"

namespace horax {

// Sits on another file layer and decides, call by call, whether to inject an error or pass the
// call down. FailOn and FailOperation arm failures; the operations below ask Check first and
// return its error without reaching the base layer, except that Close still closes there unless a
// crash is in force. Faults match on a DOS name key, so Open and OpenTemporary store the key under
// the new handle, KeyOf finds it for calls that have just the handle, and Close drops it.
void FaultyFileSystem::FailOn(FileOp op, const std::string& name,
                              DosError error, int nth, bool sticky) {
  faults_.push_back(Fault{op, DosNameKey(name), error, nth, sticky});
}

void FaultyFileSystem::FailOperation(int k, DosError error) {
  fail_operation_ = k;
  fail_operation_error_ = error;
}

std::string FaultyFileSystem::KeyOf(FileHandle file) const {
  auto it = names_.find(file);
  return it == names_.end() ? std::string() : it->second;
}

DosError FaultyFileSystem::Check(FileOp op, const std::string& key) {
  ++operations_;
  // Stands after the count, so with a crash set at 3 the third call is the first one refused. It
  // returns before the faults are looked at, so refused calls change neither their seen counts nor
  // injected_.
  if (crashed()) return kAccessDenied;
  DosError error = kOk;
  if (operations_ == fail_operation_) error = fail_operation_error_;
  for (Fault& f : faults_) {
    if (f.op != op || f.key != key) continue;
    ++f.seen;
    // With nth 2, matching calls 1, 2 and 3 pass, fail and pass; sticky makes the third fail too.
    // The loop goes on after a hit so that every matching fault keeps its own count, and the last
    // one to fire sets the error.
    if (f.seen == f.nth || (f.sticky && f.seen > f.nth)) error = f.error;
  }
  if (error != kOk) {
    ++injected_;
    injected_op_ = op;
  }
  return error;
}

DosError FaultyFileSystem::Open(std::string_view name, OpenMode mode,
                                FileHandle* file) {
  *file = kNoFile;
  if (DosError e = Check(FileOp::kOpen, DosNameKey(name)); e != kOk) return e;
  DosError e = base_.Open(name, mode, file);
  if (e == kOk) names_[*file] = DosNameKey(name);
  return e;
}

DosError FaultyFileSystem::Read(FileHandle file, char* buffer, std::size_t size,
                                std::size_t* count) {
  *count = 0;
  if (DosError e = Check(FileOp::kRead, KeyOf(file)); e != kOk) return e;
  return base_.Read(file, buffer, size, count);
}

DosError FaultyFileSystem::Write(FileHandle file, std::string_view data) {
  if (DosError e = Check(FileOp::kWrite, KeyOf(file)); e != kOk) return e;
  return base_.Write(file, data);
}

DosError FaultyFileSystem::Seek(FileHandle file, std::uint64_t offset) {
  if (DosError e = Check(FileOp::kSeek, KeyOf(file)); e != kOk) return e;
  return base_.Seek(file, offset);
}

DosError FaultyFileSystem::Size(FileHandle file, std::uint64_t* size) {
  *size = 0;
  if (DosError e = Check(FileOp::kSize, KeyOf(file)); e != kOk) return e;
  return base_.Size(file, size);
}

DosError FaultyFileSystem::Truncate(FileHandle file) {
  if (DosError e = Check(FileOp::kTruncate, KeyOf(file)); e != kOk) return e;
  return base_.Truncate(file);
}

DosError FaultyFileSystem::Close(FileHandle file) {
  DosError injected = Check(FileOp::kClose, KeyOf(file));
  // A dead process closes nothing itself, so the base layer keeps the file open and its key stays
  // in names_.
  if (crashed()) return injected;
  // The file is gone whatever close says, as on POSIX.
  DosError e = base_.Close(file);
  names_.erase(file);
  // The injected error wins over the base layer's own.
  return injected != kOk ? injected : e;
}

DosError FaultyFileSystem::Erase(std::string_view name) {
  if (DosError e = Check(FileOp::kErase, DosNameKey(name)); e != kOk) return e;
  return base_.Erase(name);
}

DosError FaultyFileSystem::Flush(FileHandle file) {
  if (DosError e = Check(FileOp::kFlush, KeyOf(file)); e != kOk) return e;
  return base_.Flush(file);
}

// A rename counts as an operation on the name it gives.
DosError FaultyFileSystem::Rename(std::string_view from, std::string_view to) {
  if (DosError e = Check(FileOp::kRename, DosNameKey(to)); e != kOk) return e;
  return base_.Rename(from, to);
}

// A replacing rename is a rename to the faults: both give a name.
DosError FaultyFileSystem::Replace(std::string_view from, std::string_view to) {
  if (DosError e = Check(FileOp::kRename, DosNameKey(to)); e != kOk) return e;
  return base_.Replace(from, to);
}

DosError FaultyFileSystem::OpenTemporary(FileHandle* file) {
  *file = kNoFile;
  const std::string key = DosNameKey(kTemporaryFileName);
  if (DosError e = Check(FileOp::kOpenTemporary, key); e != kOk) return e;
  DosError e = base_.OpenTemporary(file);
  if (e == kOk) names_[*file] = key;
  return e;
}

}  // namespace horax
