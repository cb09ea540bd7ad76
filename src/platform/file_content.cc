// A file's content, read a block at a time.
#include "platform/file_content.h"

namespace horax {
namespace {

constexpr std::size_t kBlock = 1 << 16;

}  // namespace

DosError ReadToEnd(FileSystem& files, FileHandle file, std::string* content) {
  for (;;) {
    std::size_t old_size = content->size();
    // Read fills the string's own buffer, so room for a whole block is made first and the unused
    // rest, or a failed block, is cut off after.
    content->resize(old_size + kBlock);
    std::size_t count = 0;
    DosError error =
        files.Read(file, content->data() + old_size, kBlock, &count);
    content->resize(old_size + (error == kOk ? count : 0));
    if (error != kOk) return error;
    // Only a short read ends the loop: a file of exactly 65536 bytes takes a second read, which
    // gives 0.
    if (count < kBlock) return kOk;
  }
}

DosError ReadWholeFile(FileSystem& files, std::string_view name,
                       std::string* content) {
  content->clear();
  ScopedFile file(files);
  if (DosError e = files.Open(name, OpenMode::kReadOnly, file.out());
      e != kOk) {
    return e;
  }
  if (DosError e = ReadToEnd(files, file.get(), content); e != kOk) return e;
  return file.Close();
}

}  // namespace horax
