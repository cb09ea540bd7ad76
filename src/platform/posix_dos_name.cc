// DOS names on POSIX: letter case looked up in the directories.
#include "platform/posix_dos_name.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace horax {
namespace {

bool EntryExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` that equals `name` but for ASCII letter case; the
// smallest such name when several do, empty when none does.
std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    if (found.empty() || found > e->d_name) found = e->d_name;
  }
  closedir(d);
  return found;
}

}  // namespace

std::string ResolveDosName(const std::string& base_dir,
                           const std::string& normalized) {
  bool absolute = !normalized.empty() && normalized[0] == '/';
  std::string path = absolute ? "" : base_dir;
  std::size_t pos = 0;
  while (pos <= normalized.size()) {
    std::size_t end = normalized.find('/', pos);
    if (end == std::string::npos) end = normalized.size();
    std::string part = normalized.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    std::string candidate = path + "/" + part;
    if (part != ".." && !EntryExists(candidate)) {
      std::string match = FindIgnoringCase(path, part);
      if (!match.empty()) candidate = path + "/" + match;
    }
    path = std::move(candidate);
  }
  if (path.empty()) path = absolute ? "/" : base_dir;
  return path;
}

}  // namespace horax
