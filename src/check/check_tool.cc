// The horax-check tool: its command line, the node lock, the exit code.
#include "check/check_tool.h"

#include <cstdint>
#include <string_view>

#include "check/check_report.h"
#include "check/dry_run.h"
#include "check/node_check.h"
#include "history/session_text.h"
#include "runtime/node_lock.h"
#include "runtime/run_context.h"
#include "runtime/tool_help.h"
#include "text/number.h"

namespace horax {
namespace {

constexpr std::string_view kUsage[] = {
    "Usage: horax-check [--task N]",
    "       horax-check --session ADDRESS SECONDS in|out",
    "Shows how HORAX reads HORAX.CTL and HORAX.LIM of the node directory and",
    "what is wrong with them, or plays one session through the rules as a run",
    "of horax would, without changing a file.",
    "  --task N   check the history file of task N too, as \"horax N\" reads "
    "it",
    "  --session  a dry run: the address's counters before and after, each",
    "             rule against its limit, the lines added to the lists and the",
    "             flag file; ADDRESS SECONDS in|out as for horax-session",
    "Exit codes: 0 no findings (notes aside), 1 warnings, 2 errors that stop",
    "runs of horax (a dry run: the run would not end with 0), 4 bad command",
    "line.",
};

int Refuse(Console& console, std::string_view complaint) {
  return RefuseArguments(console, complaint, kUsage, kCheckBadCommandLine);
}

int CheckExitCode(const NodeCheck& check) {
  switch (Gravest(check.findings)) {
    case Severity::kError:
      return kCheckErrors;
    case Severity::kWarning:
      return kCheckWarnings;
    case Severity::kNote:
      break;
  }
  return kCheckClean;
}

}  // namespace

int RunCheckTool(const std::vector<std::string>& args,
                 const Platform& platform) {
  Console& console = platform.console;
  if (IsHelpRequest(args)) {
    ShowUsage(console, kUsage);
    return kCheckClean;
  }
  CheckOptions options;
  Session session;
  const bool dry = !args.empty() && args[0] == "--session";
  if (dry) {
    if (args.size() != 4) {
      return Refuse(console, "--session takes ADDRESS SECONDS in|out.");
    }
    if (std::string complaint;
        !ParseStrictSession(args[1], args[2], args[3], &session, &complaint)) {
      return Refuse(console, complaint);
    }
  } else if (!args.empty() && args[0] == "--task") {
    std::int32_t task = 0;
    if (args.size() != 2 || !TextToNumber(args[1], &task)) {
      return Refuse(console, args.size() == 2
                                 ? "Bad task number: " + args[1]
                                 : std::string("--task takes a number."));
    }
    // As horax takes it: the low 8 bits.
    options.task = static_cast<std::uint8_t>(task & 0xFF);
  } else if (!args.empty()) {
    return Refuse(console, "Unknown argument: " + args[0]);
  }

  // The files are read under the node lock, which is given back before a
  // line is printed: a reader that does not read on (a pager left open)
  // never keeps a run waiting.
  RunContext run(platform);
  if (Outcome o = WaitForNodeLock(run); o.ends()) return kCheckErrors;
  if (dry) {
    DryRun result = RunDry(platform.files, platform.clock, session);
    platform.files.UnlockNode();
    PrintDryRun(console, session, result);
    return result.exit_code == kExitDone ? kCheckClean : kCheckErrors;
  }
  NodeCheck check = CheckNode(platform.files, platform.clock, options);
  platform.files.UnlockNode();
  PrintNodeCheck(console, check);
  return CheckExitCode(check);
}

}  // namespace horax
