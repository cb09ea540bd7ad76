// Creating a file whole under a temporary name and renaming it.
#include "platform/whole_file.h"

#include "platform/dos_name.h"

namespace horax {

std::string TemporaryNameFor(std::string_view name) {
  std::string temporary = NormalizeDosName(name);
  if (!temporary.empty()) {
    temporary.back() = temporary.back() == '$' ? '~' : '$';
  }
  return temporary;
}

WholeFileResult CreateWholeFile(FileSystem& files, std::string_view name,
                                std::string_view data) {
  WholeFileResult result;
  const std::string temporary = TemporaryNameFor(name);
  if (temporary.empty()) {
    result.error = kFileNotFound;
    return result;
  }
  // A temporary left behind by a run that died goes first (a link is
  // removed, never followed); what cannot be removed makes the exclusive
  // creation below fail.
  IgnoreError(files.Erase(temporary));
  ScopedFile file(files);
  result.error = files.Open(temporary, OpenMode::kCreateNew, file.out());
  if (result.error != kOk) return result;
  result.error = files.Write(file.get(), data);
  if (result.error == kOk) result.error = files.Flush(file.get());
  if (result.error == kOk) result.error = file.Close();
  result.in_writing = result.error != kOk;
  if (result.error == kOk) result.error = files.Rename(temporary, name);
  if (result.error != kOk) {
    IgnoreError(file.Close());
    IgnoreError(files.Erase(temporary));
  }
  return result;
}

}  // namespace horax
