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
#include "text/words.h"

namespace horax {
namespace {

// One element is one line on the console. The options and exit codes told here are fixed
// elsewhere, in ParseCheckOptions, RunCheckTool and the constants of the header, and must change
// together with them.
constexpr std::string_view kUsage[] = {
    "Usage: horax-check [--task N] [--history FILE] [--lists LIST,...]",
    "       horax-check --session ADDRESS SECONDS in|out",
    "Shows how HORAX reads HORAX.CTL and HORAX.LIM of the node directory and",
    "what is wrong with them, or plays one session through the rules as a run",
    "of horax would, without changing a file.",
    "  --task N   check the history file of task N too, as \"horax N\" reads "
    "it",
    "  --history FILE  the history file a mailer writes: an error unless it",
    "             is the one \"horax N\" reads (N of --task, or 1)",
    "  --lists LIST,...  the lists a mailer has horax-gate enforce: an error",
    "             for each that no LIST or !LIST line of HORAX.LIM names",
    "  --session  a dry run: the address's counters before and after, each",
    "             rule against its limit, the lines added to the lists and the",
    "             flag file; ADDRESS SECONDS in|out as for horax-session",
    "Exit codes: 0 no findings (notes aside), 1 warnings, 2 errors that stop",
    "runs of horax (a dry run: the run would not end with 0), 4 bad command",
    "line.",
};

// Shows the complaint on a line of its own, then the usage, and gives back exit code 4 for the
// caller to return.
int Refuse(Console& console, std::string_view complaint) {
  return RefuseArguments(console, complaint, kUsage, kCheckBadCommandLine);
}

// Only the gravest finding counts, not how many there are: one error among ten warnings gives 2,
// and notes alone give 0.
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

// Reads --task N, --history FILE and --lists LIST,... in any order, each
// at most once; false with the complaint for anything else.
bool ParseCheckOptions(const std::vector<std::string>& args,
                       CheckOptions* options, std::string* complaint) {
  // Whether each option has been seen is kept apart from its value, so that a repeat is refused
  // even when it gives the same value again.
  bool task = false;
  bool history = false;
  bool lists = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Null when the option is the last argument; each branch below must deal with that before it
    // reads the value.
    const std::string* value = i + 1 < args.size() ? &args[i + 1] : nullptr;
    bool* seen = option == "--task"      ? &task
                 : option == "--history" ? &history
                 : option == "--lists"   ? &lists
                                         : nullptr;
    if (seen == nullptr) {
      *complaint = "Unknown argument: " + option;
      return false;
    }
    if (*seen) {
      *complaint = option + " is given twice.";
      return false;
    }
    *seen = true;
    // Steps over the value, so that the loop goes on at the next option. With no value it steps
    // past the end, which does no harm: each branch then returns false.
    ++i;
    if (option == "--task") {
      std::int32_t number = 0;
      if (value == nullptr) {
        *complaint = "--task takes a number.";
        return false;
      }
      // Takes the number forms of HORAX, "$" for hexadecimal among them: "$101" is 257, of which
      // the mask leaves task 1.
      if (!TextToNumber(*value, &number)) {
        *complaint = "Bad task number: " + *value;
        return false;
      }
      // As horax takes it: the low 8 bits.
      options->task = static_cast<std::uint8_t>(number & 0xFF);
    } else if (option == "--history") {
      // Trimmed serves the test only; the name is kept with its spaces as given.
      if (value == nullptr || Trimmed(*value).empty()) {
        *complaint = "--history takes a file name.";
        return false;
      }
      options->mailer_history = *value;
    } else {
      // Separated by commas, as the binkd hook's horax-lists.
      std::string_view rest =
          value == nullptr ? std::string_view() : std::string_view(*value);
      // Takes one name a turn off the front. "over.lst,,OVER.LST" gives two names, as the empty
      // one between the commas is skipped; "A.LST, ,B.LST" is refused for the name made of a
      // space.
      while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        rest.remove_prefix(comma == std::string_view::npos ? rest.size()
                                                           : comma + 1);
        if (name.empty()) continue;
        if (Trimmed(name).empty()) {
          *complaint = "Bad LIST: " + std::string(name);
          return false;
        }
        options->enforced_lists.emplace_back(name);
      }
      // Catches both a missing value and one of commas only, which leave the loop without a name.
      if (options->enforced_lists.empty()) {
        *complaint = "--lists takes list names separated by commas.";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int RunCheckTool(const std::vector<std::string>& args,
                 const Platform& platform) {
  Console& console = platform.console;
  // Comes before the lock and any reading, so help is shown even while a run holds the node.
  if (IsHelpRequest(args)) {
    ShowUsage(console, kUsage);
    return kCheckClean;
  }
  CheckOptions options;
  Session session;
  // Only as the first argument does --session choose the dry run; after another option
  // ParseCheckOptions refuses it as unknown.
  const bool dry = !args.empty() && args[0] == "--session";
  if (dry) {
    if (args.size() != 4) {
      return Refuse(console, "--session takes ADDRESS SECONDS in|out.");
    }
    if (std::string complaint;
        !ParseStrictSession(args[1], args[2], args[3], &session, &complaint)) {
      return Refuse(console, complaint);
    }
  } else if (std::string complaint;
             !ParseCheckOptions(args, &options, &complaint)) {
    return Refuse(console, complaint);
  }

  // The files are read under the node lock, which is given back before a
  // line is printed: a reader that does not read on (a pager left open)
  // never keeps a run waiting.
  RunContext run(platform);
  // The command line has been judged by now, so a bad one is refused without waiting. When the
  // wait fails the lock is not held, and this return rightly gives nothing back.
  if (Outcome o = WaitForNodeLock(run); o.ends()) return kCheckErrors;
  if (dry) {
    // The result has to carry all that PrintDryRun shows, since after the unlock another run may
    // change the files.
    DryRun result = RunDry(platform.files, platform.clock, session);
    platform.files.UnlockNode();
    PrintDryRun(console, session, result);
    // Any exit code but kExitDone becomes 2: a run that would end with 1 is not passed on as 1,
    // which here means warnings.
    return result.exit_code == kExitDone ? kCheckClean : kCheckErrors;
  }
  NodeCheck check = CheckNode(platform.files, platform.clock, options);
  platform.files.UnlockNode();
  PrintNodeCheck(console, check);
  return CheckExitCode(check);
}

}  // namespace horax
