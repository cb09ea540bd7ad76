// A dry run: what `horax` would do after one session, learnt by running
// HORAX's own start and rules walk on a view of the node directory that
// keeps every write in memory. Nothing reaches the node's files.
#ifndef HORAX_CHECK_DRY_RUN_H_
#define HORAX_CHECK_DRY_RUN_H_

#include <optional>
#include <string>
#include <vector>

#include "accounting/totals_record.h"
#include "config/control_file.h"
#include "history/session.h"
#include "limits/rule_file.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace horax {

// The lines a list file would gain.
struct ListChange {
  std::string file;       // as HORAX.LIM names it
  bool created = false;   // the file is made
  bool with_all = false;  // ... as a negated list, with its line "All"
  std::vector<std::string> entries;
};

enum class FlagChange {
  kNoFlag,   // HORAX.CTL names no flag file
  kNone,     // no entry is added, so the flag file is left alone
  kMade,     // the flag file is made
  kThere,    // an entry is added and the flag file is there already
  kNotMade,  // an entry is added but the flag file cannot be made
};

struct DryRun {
  Settings settings;
  int exit_code = 0;    // what horax would end with
  std::string console;  // what it would show after its banner
  // The record of the session's address before and after the run.
  std::optional<TotalsRecord> before;
  std::optional<TotalsRecord> after;
  // The limit rules the walk reached, their lines as an editor counts them.
  std::vector<RuleTrace> trace;
  std::vector<ListChange> lists;
  FlagChange flag = FlagChange::kNoFlag;
};

// Runs the session through HORAX.CTL and HORAX.LIM of the node that `files`
// shows, which is only read; `clock` stands for the run's clock.
DryRun RunDry(FileSystem& files, Clock& clock, const Session& session);

}  // namespace horax

#endif  // HORAX_CHECK_DRY_RUN_H_
