// DOS names: separators, blanks, the 79-character cut and letter case.
#include "platform/dos_name.h"

#include <algorithm>

namespace horax {

std::string NormalizeDosName(std::string_view name) {
  // The cut comes before the trimming, so leading blanks use up part of the 79: one blank and 80
  // letters leave 78 letters.
  name = name.substr(0, kMaxDosName);
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = name.find_last_not_of(' ');
  std::string result(name.substr(first, last - first + 1));
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

std::string DosNameKey(std::string_view name) {
  std::string key = NormalizeDosName(name);
  for (char& c : key) {
    // The test on a to z leaves bytes beyond ASCII alone, whatever the locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

std::string WithoutCurrentDirectory(std::string_view normalized) {
  // A leading "/" starts the name at the root and stays.
  std::string result = normalized.starts_with('/') ? "/" : "";
  std::size_t pos = 0;
  while (pos <= normalized.size()) {
    std::size_t end = normalized.find('/', pos);
    if (end == std::string_view::npos) end = normalized.size();
    std::string_view part = normalized.substr(pos, end - pos);
    if (!part.empty() && part != ".") {
      // A separator goes only between parts, so a leading "/" is not doubled and empty parts
      // vanish: "/./a//b" gives "/a/b".
      if (!result.empty() && result.back() != '/') result += '/';
      result += part;
    }
    pos = end + 1;
  }
  return result;
}

FileIdentity IdentityOf(FileSystem& files, std::string_view name) {
  FileIdentity identity;
  if (files.Identify(name, &identity) != kOk) {
    // Clears whatever the failed lookup may have set, so that identities built here differ only by
    // missing_name.
    identity = FileIdentity();
    identity.missing_name =
        DosNameKey(WithoutCurrentDirectory(NormalizeDosName(name)));
  }
  return identity;
}

}  // namespace horax
