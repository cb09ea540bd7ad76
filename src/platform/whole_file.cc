// Writing a file whole under a temporary name and renaming it.
#include "platform/whole_file.h"

#include <algorithm>
#include <random>

#include "platform/dos_name.h"

namespace horax {
namespace {

// How often a unique temporary name is chosen anew when the one chosen is
// taken.
constexpr int kUniqueNameTries = 16;

// Digits and capitals without I, L, O and U: 32 in all, so each letter of a name takes up five
// bits of the random number.
constexpr std::string_view kNameLetters = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::string_view kUniqueSuffix = ".$$$";
constexpr std::size_t kFewestLetters = 4;
constexpr std::size_t kMostLetters = 7;

std::uint64_t RandomWord() {
  static std::random_device device;
  // Seven letters use 35 bits, more than the 32 that one draw is taken to give, so two draws are
  // joined into a 64-bit word.
  return (std::uint64_t{device()} << 32) ^ device();
}

}  // namespace

std::string TemporaryNameFor(std::string_view name) {
  std::string temporary = NormalizeDosName(name);
  if (!temporary.empty()) {
    temporary.back() = temporary.back() == '$' ? '~' : '$';
  }
  return temporary;
}

std::string UniqueTemporaryNameFor(std::string_view name,
                                   std::uint64_t random) {
  const std::string normalized = NormalizeDosName(name);
  if (normalized.empty()) return {};
  // The slash stays with the directory part; a name without one gives an empty directory part and
  // a temporary in the current directory.
  const std::size_t slash = normalized.find_last_of('/');
  std::string temporary =
      slash == std::string::npos ? "" : normalized.substr(0, slash + 1);
  // The directory, "~" and ".$$$" around the letters.
  const std::size_t fixed = temporary.size() + 1 + kUniqueSuffix.size();
  // With the limit of 79, a directory part of 70 characters gives fixed = 75 and just leaves four
  // letters; one of 71 is refused. The check also keeps the unsigned subtraction below from
  // wrapping round.
  if (fixed + kFewestLetters > kMaxDosName) return {};
  const std::size_t letters = std::min(kMostLetters, kMaxDosName - fixed);
  temporary += '~';
  for (std::size_t i = 0; i < letters; ++i) {
    // The lowest base-32 digit comes first: 63 gives "Z" (31), then "1", then zeros.
    temporary += kNameLetters[random % kNameLetters.size()];
    random /= kNameLetters.size();
  }
  temporary += kUniqueSuffix;
  return temporary;
}

WholeFileWriter::~WholeFileWriter() { Abandon(); }

// Runs from the destructor, from Begin and at the end of Commit, so it must do no harm when
// repeated: the handle and the name are each reset once dealt with. The file is closed before it
// is erased, since a system may refuse to remove an open file.
void WholeFileWriter::Abandon() {
  if (file_ != kNoFile) IgnoreError(files_.Close(file_));
  file_ = kNoFile;
  if (!temporary_.empty()) IgnoreError(files_.Erase(temporary_));
  temporary_.clear();
}

DosError WholeFileWriter::Begin(std::string_view name, WholeFileMode mode,
                                TemporaryName place, WholeFileFlush flush) {
  // A writer begun again first drops whatever an uncommitted file left behind.
  Abandon();
  name_ = std::string(name);
  mode_ = mode;
  flush_ = flush;
  naming_failed_ = false;
  if (place == TemporaryName::kFixed) {
    std::string temporary = TemporaryNameFor(name);
    if (temporary.empty()) return kFileNotFound;
    // A temporary left behind by a run that died goes first (a link is
    // removed, never followed); what cannot be removed makes the exclusive
    // creation below fail.
    IgnoreError(files_.Erase(temporary));
    DosError error = files_.Open(temporary, OpenMode::kCreateNew, &file_);
    // The name is kept only once the exclusive creation has succeeded. Set earlier, it would make
    // Abandon erase a file that this writer did not make.
    if (error == kOk) temporary_ = std::move(temporary);
    return error;
  }
  // Starting from kFileExists lets the loop run the first time. Any other error ends it at once,
  // and sixteen taken names in a row return kFileExists.
  DosError error = kFileExists;
  for (int i = 0; i < kUniqueNameTries && error == kFileExists; ++i) {
    std::string temporary = UniqueTemporaryNameFor(name, RandomWord());
    if (temporary.empty()) return kPathNotFound;
    error = files_.Open(temporary, OpenMode::kCreateNew, &file_);
    if (error == kOk) temporary_ = std::move(temporary);
  }
  return error;
}

DosError WholeFileWriter::Write(std::string_view data) {
  return files_.Write(file_, data);
}

DosError WholeFileWriter::Commit() {
  DosError error =
      flush_ == WholeFileFlush::kToDisk ? files_.Flush(file_) : kOk;
  // The handle leaves file_ before it is closed, so that Abandon below cannot close it a second
  // time, even when the close fails.
  FileHandle file = file_;
  file_ = kNoFile;
  if (error == kOk) {
    error = files_.Close(file);
  } else {
    // The flush error is the one reported; an error from this close would only hide it.
    IgnoreError(files_.Close(file));
  }
  if (error == kOk) {
    error = mode_ == WholeFileMode::kReplace ? files_.Replace(temporary_, name_)
                                             : files_.Rename(temporary_, name_);
    naming_failed_ = error != kOk;
    // The temporary now bears its final name, so Abandon must find nothing left to erase.
    if (error == kOk) temporary_.clear();
  }
  Abandon();
  return error;
}

WholeFileResult WriteWholeFile(FileSystem& files, std::string_view name,
                               std::string_view data, WholeFileMode mode,
                               TemporaryName place) {
  WholeFileWriter writer(files);
  WholeFileResult result;
  result.error = writer.Begin(name, mode, place);
  if (result.error != kOk) return result;
  result.error = writer.Write(data);
  if (result.error == kOk) result.error = writer.Commit();
  // A failed Begin has returned above with in_writing still false, so an error here came from
  // Write or Commit, and naming_failed() singles out the naming step.
  result.in_writing = result.error != kOk && !writer.naming_failed();
  return result;
}

}  // namespace horax
