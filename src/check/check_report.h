// What horax-check prints: the node as HORAX reads it and the findings, or
// what a run would do with one session.
#ifndef HORAX_CHECK_CHECK_REPORT_H_
#define HORAX_CHECK_CHECK_REPORT_H_

#include "check/dry_run.h"
#include "check/node_check.h"
#include "history/session.h"
#include "platform/console.h"

namespace horax {

// The settings, the rules, the files, then every finding and their count.
void PrintNodeCheck(Console& console, const NodeCheck& check);

// The session, the address's counters before and after, each rule the walk
// reached, the lines added to the lists, the flag file and the exit code.
void PrintDryRun(Console& console, const Session& session, const DryRun& dry);

}  // namespace horax

#endif  // HORAX_CHECK_CHECK_REPORT_H_
