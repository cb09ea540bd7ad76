// A file layer that fails what a test asks for and passes the rest on:
// "the 2nd write to HORAX.DAT fails with 101", "operation 17 fails with 5".
#ifndef HORAX_TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_
#define HORAX_TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_

#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace horax {

enum class FileOp {
  kOpen,
  kRead,
  kWrite,
  kSeek,
  kSize,
  kTruncate,
  kClose,
  kErase,
  kFlush,
  kRename,  // Rename and Replace
  kOpenTemporary
};

// The name by which faults are set on a temporary file and its operations.
inline constexpr const char* kTemporaryFileName = "(temporary)";

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base) : base_(base) {}

  // The `nth` operation `op` on the file `name` (any letter case) fails with
  // `error`; with `sticky` every later one fails too.
  void FailOn(FileOp op, const std::string& name, DosError error, int nth = 1,
              bool sticky = false);
  // The k-th file operation of the run, counting from 1, fails.
  void FailOperation(int k, DosError error);
  // The process dies before its k-th file operation, as a kill would stop
  // it: that operation and every later one, closes included, never reach
  // the file layer below (they fail with kAccessDenied).
  void CrashAtOperation(int k) { crash_at_ = k; }
  bool crashed() const { return crash_at_ > 0 && operations_ >= crash_at_; }

  int operations() const { return operations_; }
  int injected() const { return injected_; }
  // The operation that the last injected failure hit.
  FileOp injected_op() const { return injected_op_; }

  DosError Open(std::string_view name, OpenMode mode,
                FileHandle* file) override;
  DosError Read(FileHandle file, char* buffer, std::size_t size,
                std::size_t* count) override;
  DosError Write(FileHandle file, std::string_view data) override;
  DosError Seek(FileHandle file, std::uint64_t offset) override;
  DosError Size(FileHandle file, std::uint64_t* size) override;
  DosError Truncate(FileHandle file) override;
  DosError Close(FileHandle file) override;
  DosError Erase(std::string_view name) override;
  DosError Flush(FileHandle file) override;
  DosError Rename(std::string_view from, std::string_view to) override;
  DosError Replace(std::string_view from, std::string_view to) override;
  DosError OpenTemporary(FileHandle* file) override;
  // Looking a name up is no operation on a file: never failed, not counted.
  DosError Identify(std::string_view name, FileIdentity* identity) override {
    return base_.Identify(name, identity);
  }
  DosError TryLockNode() override { return base_.TryLockNode(); }
  void UnlockNode() override { base_.UnlockNode(); }
  std::string ErrorText(DosError error) const override {
    return base_.ErrorText(error);
  }
  std::string ForeignNodeOwner() const override {
    return base_.ForeignNodeOwner();
  }

 private:
  struct Fault {
    FileOp op;
    std::string key;
    DosError error;
    int nth;
    bool sticky;
    int seen = 0;
  };
  // The error to inject into this operation, or kOk.
  DosError Check(FileOp op, const std::string& key);
  std::string KeyOf(FileHandle file) const;

  FileSystem& base_;
  std::vector<Fault> faults_;
  int fail_operation_ = 0;
  int crash_at_ = 0;
  DosError fail_operation_error_ = kOk;
  int operations_ = 0;
  int injected_ = 0;
  FileOp injected_op_ = FileOp::kOpen;
  std::map<FileHandle, std::string> names_;
};

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_
