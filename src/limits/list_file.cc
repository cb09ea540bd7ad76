// Adding entries to list files without duplicates, and the flag file.
#include "limits/list_file.h"

#include <string>

#include "platform/whole_file.h"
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

// Whether the open text file holds a line equal to `entry`, into *held;
// the error of reading it.
DosError HoldsLine(FileSystem& files, FileHandle file, const std::string& entry,
                   bool* held) {
  *held = false;
  TextReader reader(files, file);
  while (!reader.AtEnd()) {
    if (reader.ReadLine() == entry) {
      *held = true;
      break;
    }
  }
  return reader.error();
}

// Creates the flag file, whole, when it is named and missing; errors
// ignored.
void RaiseFlag(RunContext& run, std::string_view flag) {
  if (flag.empty() || ProbeFile(run, flag)) return;
  IgnoreError(CreateWholeFile(run.files, flag, kFlagText).error);
}

// True when the file exists and holds no byte; errors ignored (false).
bool IsEmptyFile(FileSystem& files, std::string_view name) {
  ScopedFile file(files);
  std::uint64_t size = 0;
  return files.Open(name, OpenMode::kReadOnly, file.out()) == kOk &&
         files.Size(file.get(), &size) == kOk && size == 0;
}

// Makes the negated list `name` hold the line "All", whole or not at all,
// when it is missing or empty; a list with lines is left alone. An empty
// one, as a run of an older HORAX that died at the wrong moment could leave
// it, would refuse everybody once read as a mask list: it is erased and
// made anew, and the log says so.
WholeFileResult MakeNegatedListWhole(RunContext& run, std::string_view name) {
  bool empty = false;
  if (ProbeFile(run, name)) {
    if (!IsEmptyFile(run.files, name)) return WholeFileResult();
    empty = true;
    if (DosError e = run.files.Erase(name); e != kOk) {
      return WholeFileResult{e, false};
    }
  }
  WholeFileResult made = CreateWholeFile(run.files, name, kNegatedListStart);
  // Made by someone else in between: used as it stands.
  if (made.error == kFileExists) made.error = kOk;
  if (empty && made.error == kOk) {
    run.log.Line({"File ", name, " was empty: created anew with All."});
  }
  return made;
}

Outcome AddEntryToList(RunContext& run, const std::string& entry,
                       const ListTarget& target, std::string_view flag_file,
                       std::string_view log_lead) {
  FileSystem& files = run.files;
  const std::string& list_file = target.list_file;
  if (target.negated) {
    WholeFileResult made = MakeNegatedListWhole(run, list_file);
    if (Outcome o = ReportListError(
            run, made.error, made.in_writing ? kListWriteError : kListOpenError,
            list_file);
        o.ends()) {
      return o;
    }
  } else if (!ProbeFile(run, list_file)) {
    ScopedFile created(files);
    DosError error = files.Open(list_file, OpenMode::kCreateNew, created.out());
    // A file that turns out to exist after all is used as it stands.
    if (error != kFileExists) {
      if (Outcome o = ReportListError(run, error, kListOpenError, list_file);
          o.ends()) {
        return o;
      }
      if (Outcome o =
              ReportListError(run, created.Close(), kListWriteError, list_file);
          o.ends()) {
        return o;
      }
    }
  }

  ScopedFile list(files);
  DosError error = files.Open(list_file, OpenMode::kReadOnly, list.out());
  if (Outcome o = ReportListError(run, error, kListOpenError, list_file);
      o.ends()) {
    return o;
  }
  // An entry goes in once: a search that cannot read the list to its end
  // adds nothing and says so.
  bool held = false;
  error = HoldsLine(files, list.get(), entry, &held);
  if (Outcome o = ReportListError(run, error, kListReadError, list_file);
      o.ends()) {
    return o;
  }
  if (held) return Outcome::Continue();
  IgnoreError(list.Close());

  error = OpenForAppend(files, list_file, OpenMode::kReadWrite, list.out());
  // The line end goes behind the entry even when the entry fills 255.
  std::string line = entry;
  line += kLineEnd;
  if (error == kOk) error = files.Write(list.get(), line);
  if (error == kOk) error = list.Close();
  if (Outcome o = ReportListError(run, error, kListWriteError, list_file);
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

bool ParseAddressEntry(std::string_view line, bool negated,
                       std::string_view prefix, NodeAddress* address) {
  const std::string_view blank = negated ? " !" : " ";
  if (!line.starts_with(prefix) ||
      !line.substr(prefix.size()).starts_with(blank)) {
    return false;
  }
  const std::string_view text = line.substr(prefix.size() + blank.size());
  return ParseStrictAddress(text, address) && FormatAddress(*address) == text;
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
  WholeFileResult made = MakeNegatedListWhole(run, list_file);
  if (handling == FailureHandling::kIgnore) return Outcome::Continue();
  return StopOnFileError(run, made.error, "CreateNegatedList");
}

}  // namespace horax
