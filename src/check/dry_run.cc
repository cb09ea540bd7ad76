// The dry run: the real walk over an overlay, then the overlay compared
// with the node's files.
#include "check/dry_run.h"

#include <algorithm>

#include "accounting/totals_reader.h"
#include "check/name_probe.h"
#include "platform/dos_name.h"
#include "platform/file_content.h"
#include "platform/memory_console.h"
#include "platform/overlay_file_system.h"
#include "platform/platform.h"
#include "run/run_start.h"
#include "runtime/run_context.h"
#include "text/node_text.h"
#include "text/text_file.h"

namespace horax {
namespace {

// The first record of HORAX.DAT that holds the address, as AccountSession
// finds it.
std::optional<TotalsRecord> RecordOf(FileSystem& files,
                                     const NodeAddress& address) {
  ScopedFile file(files);
  if (files.Open(kTotalsFileName, OpenMode::kReadOnly, file.out()) != kOk) {
    return std::nullopt;
  }
  TotalsReader reader(files, file.get());
  TotalsRecord record;
  while (reader.Next(&record)) {
    if (record.address == address) return record;
  }
  return std::nullopt;
}

// What a file gained: the text behind the part it shares with `before`.
std::vector<std::string> GainedLines(const std::string& before,
                                     const std::string& after) {
  std::size_t same =
      std::mismatch(before.begin(), before.end(), after.begin(), after.end())
          .first -
      before.begin();
  std::vector<std::string> lines;
  TextReader reader(std::string_view(after).substr(same));
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

// The name HORAX.LIM gives the file, when a rule of the walk wrote to it.
std::string ListName(const std::vector<RuleTrace>& trace,
                     const std::string& changed) {
  std::string key = DosNameKey(changed);
  for (const RuleTrace& t : trace) {
    if (DosNameKey(t.target.list_file) == key) return t.target.list_file;
  }
  return changed;
}

// The walk: a normal run without its banner, node lock and history file,
// on the overlay. The log is opened only to learn whether the run could
// open it: what the run would write there is not kept, and a long log is
// not read into memory.
void Walk(FileSystem& overlay, Clock& clock, const Session& session,
          DryRun& dry) {
  MemoryConsole console;
  RunContext run(Platform{overlay, console, clock});
  dry.before = RecordOf(overlay, session.address);
  Outcome o = ReadControlFile(run, &dry.settings);
  if (!o.ends()) {
    OpenLogFile(run, dry.settings);
    run.log.Close();
    run.log_active = true;
    o = ApplyLimitRules(run, dry.settings, session, &dry.trace);
  }
  dry.after = RecordOf(overlay, session.address);
  dry.exit_code = o.ends() ? o.exit_code() : kExitDone;
  dry.console = console.text();
}

// The trace's lines of HORAX.LIM as an editor counts them, where the walk
// counted them as HORAX reads them.
void NumberAsEditorDoes(FileSystem& files, std::vector<RuleTrace>& trace) {
  NodeText rules = ReadNodeText(files, kRulesFileName);
  for (RuleTrace& t : trace) {
    if (t.line >= 1 && static_cast<std::size_t>(t.line) <= rules.lines.size()) {
      t.line = rules.lines[t.line - 1].line;
    }
  }
}

// What the walk changed in the overlay, against the node's `files`, as
// lines added to lists and what became of the flag file.
void TellChanges(FileSystem& files, OverlayFileSystem& overlay, DryRun& dry) {
  const std::string totals_key = DosNameKey(kTotalsFileName);
  const std::string log_key = DosNameKey(dry.settings.log_file);
  const std::string& flag = dry.settings.flag_file;
  bool flag_made = false;
  bool entry_added = false;
  for (const OverlayFileSystem::ChangedFile& changed : overlay.ChangedFiles()) {
    std::string key = DosNameKey(changed.name);
    // HORAX.DAT is told by its record, the log not at all; a file gone
    // again at the end (the temporary under which a file is made whole) by
    // the file it became.
    if (key == totals_key || key == log_key || !changed.exists) continue;
    // The flag file as RaiseFlag makes it; a flag file that names a list
    // is a list like any other.
    if (!flag.empty() && key == DosNameKey(flag) && !changed.existed &&
        changed.content == kFlagText) {
      flag_made = true;
      continue;
    }
    std::string before;
    if (changed.existed)
      IgnoreError(ReadWholeFile(files, changed.name, &before));
    ListChange change;
    change.file = ListName(dry.trace, changed.name);
    change.created = !changed.existed;
    change.entries = GainedLines(before, changed.content);
    if (change.created && !change.entries.empty() &&
        change.entries.front() == "All") {
      change.with_all = true;
      change.entries.erase(change.entries.begin());
    }
    entry_added = entry_added || !change.entries.empty();
    if (change.created || !change.entries.empty()) {
      dry.lists.push_back(std::move(change));
    }
  }
  if (flag.empty()) {
    dry.flag = FlagChange::kNoFlag;
  } else if (flag_made) {
    dry.flag = FlagChange::kMade;
  } else if (!entry_added) {
    dry.flag = FlagChange::kNone;
  } else {
    // As RaiseFlag finds it after the entries: there already (a list of the
    // same name included), or it could not be made.
    dry.flag = ProbeName(overlay, flag) == NameState::kFile
                   ? FlagChange::kThere
                   : FlagChange::kNotMade;
  }
}

}  // namespace

DryRun RunDry(FileSystem& files, Clock& clock, const Session& session) {
  DryRun dry;
  OverlayFileSystem overlay(files);
  Walk(overlay, clock, session, dry);
  NumberAsEditorDoes(files, dry.trace);
  TellChanges(files, overlay, dry);
  return dry;
}

}  // namespace horax
