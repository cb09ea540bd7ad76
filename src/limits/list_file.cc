// Adding entries to list files without duplicates, and the flag file.
#include "limits/list_file.h"

#include <string>

#include "runtime/failure_report.h"
#include "runtime/file_probe.h"
#include "text/text_file.h"
#include "text/words.h"

namespace horax {
namespace {

// A failure of the list file `name`: reported with `what`, exit code 1.
Outcome ReportListError(RunContext& run, DosError error, std::string_view what,
                        std::string_view name) {
  if (error == kOk) return Outcome::Continue();
  return ReportIoError(run, error, Join({what, name}));
}

// True when the open text file holds a line equal to `entry`.
bool HoldsLine(FileSystem& files, FileHandle file, const std::string& entry) {
  TextReader reader(files, file);  // a failed read ends the search
  while (!reader.AtEnd()) {
    if (reader.ReadLine() == entry) return true;
  }
  return false;
}

// Creates the flag file when it is named and missing; errors ignored.
void RaiseFlag(RunContext& run, std::string_view flag) {
  if (flag.empty() || ProbeFile(run, flag)) return;
  ScopedFile file(run.files);
  if (run.files.Open(flag, OpenMode::kCreateNew, file.out()) != kOk) return;
  IgnoreError(run.files.Write(file.get(), kFlagText));
}

// Writes the line "All" into a list file just created and closes it. A file
// that did not get its line whole is erased again, so that it is created
// anew later instead of staying behind as a negated list without "All".
DosError FinishNegatedList(FileSystem& files, ScopedFile& file,
                           std::string_view name) {
  DosError error = files.Write(file.get(), Join({"All", kLineEnd}));
  if (error == kOk) error = file.Close();
  if (error != kOk) {
    IgnoreError(file.Close());
    IgnoreError(files.Erase(name));
  }
  return error;
}

Outcome AddEntryToList(RunContext& run, const std::string& entry,
                       const ListTarget& target, std::string_view flag_file,
                       std::string_view log_lead) {
  FileSystem& files = run.files;
  const std::string& list_file = target.list_file;
  if (!ProbeFile(run, list_file)) {
    ScopedFile created(files);
    DosError error = files.Open(list_file, OpenMode::kCreateNew, created.out());
    // A file that turns out to exist after all is used as it stands.
    if (error != kFileExists) {
      if (Outcome o = ReportListError(run, error, "Error opening ", list_file);
          o.ends()) {
        return o;
      }
      error = target.negated ? FinishNegatedList(files, created, list_file)
                             : created.Close();
      if (Outcome o = ReportListError(run, error, "Error writing ", list_file);
          o.ends()) {
        return o;
      }
    }
  }

  ScopedFile list(files);
  DosError error = files.Open(list_file, OpenMode::kReadOnly, list.out());
  if (Outcome o = ReportListError(run, error, "Error opening ", list_file);
      o.ends()) {
    return o;
  }
  if (HoldsLine(files, list.get(), entry)) return Outcome::Continue();
  IgnoreError(list.Close());

  error = OpenForAppend(files, list_file, OpenMode::kReadWrite, list.out());
  // The line end goes behind the entry even when the entry fills 255.
  std::string line = entry;
  line += kLineEnd;
  if (error == kOk) error = files.Write(list.get(), line);
  if (error == kOk) error = list.Close();
  if (Outcome o = ReportListError(run, error, "Error writing ", list_file);
      o.ends()) {
    return o;
  }
  RaiseFlag(run, flag_file);
  run.log.Line({log_lead, entry, " is added to ", list_file});
  return Outcome::Continue();
}

}  // namespace

void ToggleNegation(std::string& word, bool negated) {
  if (!negated) return;
  if (!word.empty() && word[0] == '!') {
    word.erase(0, 1);
  } else {
    word = Join({"!", word});
  }
}

std::string AddressEntry(const NodeAddress& address, bool negated,
                         std::string_view prefix) {
  return Join({prefix, negated ? " !" : " ", FormatAddress(address)});
}

std::string GroupEntry(std::string_view mask_list, bool negated,
                       std::string_view prefix) {
  std::string words;
  std::string rest = Cut255(mask_list);
  while (!rest.empty()) {
    std::string word = FirstWord(rest);
    DropFirstWord(rest);
    ToggleNegation(word, negated);
    words = Join({words, " ", word});
  }
  return Join({prefix, " ", words});
}

Outcome AddAddressToList(RunContext& run, const NodeAddress& address,
                         const ListTarget& target, std::string_view flag_file) {
  return AddEntryToList(run,
                        AddressEntry(address, target.negated, target.prefix),
                        target, flag_file, "");
}

Outcome AddGroupToList(RunContext& run, std::string_view mask_list,
                       const ListTarget& target, std::string_view flag_file) {
  return AddEntryToList(run,
                        GroupEntry(mask_list, target.negated, target.prefix),
                        target, flag_file, "Group ");
}

Outcome CreateNegatedList(RunContext& run, std::string_view list_file,
                          FailureHandling handling) {
  auto check = [&](DosError error) {
    if (handling == FailureHandling::kIgnore) return Outcome::Continue();
    return StopOnFileError(run, error, "CreateNegatedList");
  };
  ScopedFile file(run.files);
  DosError error = run.files.Open(list_file, OpenMode::kCreateNew, file.out());
  if (error == kFileExists) return Outcome::Continue();  // never emptied
  if (Outcome o = check(error); o.ends() || error != kOk) return o;
  return check(FinishNegatedList(run.files, file, list_file));
}

}  // namespace horax
