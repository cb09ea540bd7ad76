// The whole check of a node directory: HORAX.CTL, HORAX.LIM, the list files
// the rules write to, HORAX.DAT and, when asked for, a task's history file.
#ifndef HORAX_CHECK_NODE_CHECK_H_
#define HORAX_CHECK_NODE_CHECK_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/control_check.h"
#include "text/finding.h"
#include "check/name_probe.h"
#include "check/rules_check.h"
#include "history/session.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace horax {

struct CheckOptions {
  // The task whose history file is checked as `horax TASK` would read it.
  std::optional<std::uint8_t> task;
  // The history file a mailer writes, which must be the one `horax TASK`
  // reads (task 1 when none is given).
  std::optional<std::string> mailer_history;
  // The lists a mailer enforces at login through horax-gate, each of which
  // HORAX.LIM must name.
  std::vector<std::string> enforced_lists;
};

struct TotalsState {
  NameState state = NameState::kMissing;
  std::uint64_t size = 0;  // in bytes
};

struct HistoryState {
  std::string file;                // as HORAX composes its name
  std::optional<Session> session;  // the newest, when HORAX can read it
};

struct NodeCheck {
  ControlCheck control;
  RulesCheck rules;
  TotalsState totals;
  std::optional<HistoryState> history;  // with a task only
  // Every finding: HORAX.CTL's, HORAX.LIM's, the list files', the enforced
  // lists', HORAX.DAT's and the history files', each file's by line.
  std::vector<Finding> findings;
};

// Reads the node through `files`, which it never changes; `clock` is for the
// history file's reader, which needs a run around it.
NodeCheck CheckNode(FileSystem& files, Clock& clock,
                    const CheckOptions& options);

}  // namespace horax

#endif  // HORAX_CHECK_NODE_CHECK_H_
