// The check of a node directory, file by file.
#include "check/node_check.h"

#include <algorithm>

#include "accounting/totals_file.h"
#include "accounting/totals_record.h"
#include "history/history_file.h"
#include "limits/list_reader.h"
#include "platform/dos_name.h"
#include "platform/memory_console.h"
#include "platform/platform.h"
#include "runtime/run_context.h"
#include "text/number.h"

namespace horax {
namespace {

// A failed open and a failed size query end in the same finding, since `error` carries either. A
// missing file returns TotalsState as it starts, kMissing with size 0, and no finding.
TotalsState CheckTotals(FileSystem& files, std::vector<Finding>& findings) {
  TotalsState totals;
  const std::string name(kTotalsFileName);
  ScopedFile file(files);
  DosError error = files.Open(name, OpenMode::kReadOnly, file.out());
  if (error == kOk) error = files.Size(file.get(), &totals.size);
  if (error == kFileNotFound) return totals;  // made by the first session
  if (error != kOk) {
    totals.state = NameState::kUnusable;
    findings.push_back(
        {name, 0, Severity::kError,
         "is a directory or cannot be read: a run that accounts a session "
         "ends with " +
             RunEnd(kExitFileError, kTotalsOpenError)});
    return totals;
  }
  totals.state = NameState::kFile;
  // 45 bytes, for example, leave 45 % 20 = 5, the piece behind two whole records.
  std::uint64_t fragment = totals.size % kTotalsRecordSize;
  if (fragment != 0) {
    findings.push_back(
        {name, 0, Severity::kWarning,
         "its " + Decimal(static_cast<std::int64_t>(totals.size)) +
             " bytes are no whole number of 20-byte records: HORAX passes "
             "over the last " +
             Decimal(static_cast<std::int64_t>(fragment)) +
             " and writes the next new address over them"});
  }
  return totals;
}

// Runs the program's own reader on the file, so that the exit code and the console line in the
// finding are those of a real run. `session` stays empty exactly when a finding is added.
HistoryState CheckHistory(FileSystem& files, Clock& clock,
                          const Settings& settings, std::uint8_t task,
                          std::vector<Finding>& findings) {
  HistoryState history;
  history.file = HistoryFileName(settings.sys_path, task);
  // HORAX's own reader, with its console lines kept and no log.
  MemoryConsole console;
  RunContext run(Platform{files, console, clock});
  Session session;
  Outcome o = ReadLastSession(run, history.file, &session);
  if (!o.ends()) {
    history.session = session;
    return history;
  }
  const std::string run_text = "horax " + Decimal(task);
  std::string text;
  if (o.exit_code() == kExitCorruptHistory) {
    text = "its first two bytes are not the marker 241: " + run_text +
           " ends with exit code " + Decimal(o.exit_code()) +
           " (its log says \"" + std::string(kHistoryCorrupted) + "\")";
  } else {
    // The exit code does not tell the remaining causes apart, so the name is opened once more to
    // learn which it is. kFile then means that the file opens but gave the reader no session, as
    // one with the marker and no record does.
    switch (ProbeName(files, history.file)) {
      case NameState::kMissing:
        text = "does not exist";
        break;
      case NameState::kNoDirectory:
        text = "its directory does not exist";
        break;
      case NameState::kUnusable:
        text = "is a directory or cannot be opened";
        break;
      case NameState::kFile:
        text = "holds no complete session record";
        break;
    }
    // The line the reader itself showed.
    std::string shown = console.text();
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    text += ": " + run_text + " ends with " + RunEnd(o.exit_code(), shown);
  }
  findings.push_back({history.file, 0, Severity::kError, text});
  return history;
}

// A flag file that is a list file is never made: RaiseFlag finds the list.
void CheckFlagAgainstLists(FileSystem& files, ControlCheck& control,
                           const std::vector<ListUse>& lists) {
  const std::string& flag = control.settings.flag_file;
  if (flag.empty()) return;
  // The files are compared, not the spellings, so FLAG over.lst meets LIST OVER.LST.
  const FileIdentity flag_file = IdentityOf(files, flag);
  for (const ListUse& use : lists) {
    // An empty name stands for no file and is passed over.
    if (use.name.empty() || IdentityOf(files, use.name) != flag_file) continue;
    // The last FLAG row gives the line, as a later setting replaces an earlier one; 0 remains when
    // there is none.
    int line = 0;
    for (const SettingRow& row : control.rows) {
      if (row.keyword == "FLAG") line = row.line;
    }
    control.findings.push_back(
        {std::string(kControlFileName), line, Severity::kWarning,
         "FLAG names the list file " + use.name +
             ": HORAX makes no flag file while the list is there; give the "
             "flag file a name of its own"});
    // The finding was added at the end, so the order by line is restored here; a stable sort keeps
    // findings of one line in the order they were found. CheckNode copies them afterwards and does
    // not sort again.
    std::stable_sort(
        control.findings.begin(), control.findings.end(),
        [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return;
  }
}

// The lists a mailer enforces, found among HORAX.LIM's as horax-gate finds
// them; a HORAX.LIM that cannot be read was told already.
void CheckEnforcedLists(FileSystem& files,
                        const std::vector<std::string>& lists,
                        std::vector<Finding>& findings) {
  std::vector<ListForm> forms;
  // Without enforced lists HORAX.LIM is not read again. After a good read forms[i] belongs to
  // lists[i].
  if (lists.empty() || ReadListForms(files, lists, &forms) != kOk) return;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (forms[i].named) continue;
    findings.push_back(
        {lists[i], 0, Severity::kError,
         "no LIST or !LIST line of HORAX.LIM names this list: horax-gate does "
         "not read it, refuses nobody by it and ends with exit code 2 at "
         "every login"});
  }
}

// The history file a mailer writes, against the one horax reads.
void CheckMailerHistory(FileSystem& files, const Settings& settings,
                        std::uint8_t task, const std::string& written,
                        std::vector<Finding>& findings) {
  const std::string read = HistoryFileName(settings.sys_path, task);
  // hist/t-hist.$01 and HIST\T-HIST.$01 are one file here, so a different spelling brings no
  // finding.
  if (IdentityOf(files, written) == IdentityOf(files, read)) return;
  findings.push_back(
      {written, 0, Severity::kError,
       "the mailer writes its sessions here, but horax " + Decimal(task) +
           " reads " + read +
           " (SYSPATH of HORAX.CTL): no session written here is accounted, "
           "and every run of horax " +
           Decimal(task) + " accounts what " + read + " holds instead"});
}

}  // namespace

NodeCheck CheckNode(FileSystem& files, Clock& clock,
                    const CheckOptions& options) {
  NodeCheck check;
  check.control = CheckControlFile(files, options.task.value_or(1));
  check.rules = CheckRulesFile(files, check.control.settings);
  // Adds to control.findings, so it must come after the rules, which supply the lists, and before
  // the copy below, or its finding would be missing from the result.
  CheckFlagAgainstLists(files, check.control, check.rules.lists);
  std::vector<Finding>& all = check.findings;
  all = check.control.findings;
  all.insert(all.end(), check.rules.findings.begin(),
             check.rules.findings.end());
  CheckEnforcedLists(files, options.enforced_lists, all);
  check.totals = CheckTotals(files, all);
  if (options.mailer_history) {
    CheckMailerHistory(files, check.control.settings, options.task.value_or(1),
                       *options.mailer_history, all);
  }
  // The history file is read only for a task that was asked for, while the mailer's name above is
  // compared even without one, against that of task 1.
  if (options.task) {
    check.history =
        CheckHistory(files, clock, check.control.settings, *options.task, all);
  }
  return check;
}

}  // namespace horax
