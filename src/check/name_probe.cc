// Probing a name with a read-only open.
#include "check/name_probe.h"

namespace horax {

// The open alone decides. A failing close changes nothing, and an error other than the two for a
// missing file or path counts as unusable.
NameState ProbeName(FileSystem& files, std::string_view name) {
  FileHandle file = kNoFile;
  switch (files.Open(name, OpenMode::kReadOnly, &file)) {
    case kOk:
      IgnoreError(files.Close(file));
      return NameState::kFile;
    case kFileNotFound:
      return NameState::kMissing;
    case kPathNotFound:
      return NameState::kNoDirectory;
    default:
      return NameState::kUnusable;
  }
}

}  // namespace horax
