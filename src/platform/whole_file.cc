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
  ScopedFile file(files);
  // A temporary left behind by a run that died is emptied and used again.
  result.error = files.Open(temporary, OpenMode::kCreate, file.out());
  if (result.error != kOk) return result;
  result.opened = true;
  result.error = files.Write(file.get(), data);
  if (result.error == kOk) result.error = files.Flush(file.get());
  if (result.error == kOk) result.error = file.Close();
  if (result.error == kOk) result.error = files.Rename(temporary, name);
  if (result.error != kOk) {
    IgnoreError(file.Close());
    IgnoreError(files.Erase(temporary));
  }
  return result;
}

}  // namespace horax
