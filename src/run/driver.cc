// The run driver: one run from banner to exit code.
#include "run/driver.h"

#include "accounting/statistics_report.h"
#include "config/control_file.h"
#include "history/history_file.h"
#include "limits/reset.h"
#include "limits/rule_file.h"
#include "run/run_start.h"
#include "runtime/failure_report.h"
#include "runtime/node_lock.h"
#include "runtime/node_owner.h"
#include "text/number.h"
#include "text/words.h"

namespace horax {
namespace {

// Each banner call's result passes through here: kOk lets the run go on, an error ends it with a
// message that names "ShowBanner" as the place.
Outcome Show(RunContext& run, DosError error) {
  return StopOnFileError(run, error, "ShowBanner");
}

// The exit code of a run whose last step ended as `last`.
int ExitCodeAfter(Outcome last) {
  // An outcome that ends the run brings its own code. One that would continue has no step left
  // after it, so the run counts as done.
  return last.ends() ? last.exit_code() : kExitDone;
}

int NormalRun(RunContext& run, std::uint8_t task_number) {
  Settings settings;
  std::string history_file;
  if (Outcome o = StartRun(run, task_number, &settings, &history_file);
      o.ends()) {
    return o.exit_code();
  }
  run.log_active = true;
  Session session;
  if (Outcome o = ReadLastSession(run, history_file, &session); o.ends()) {
    return o.exit_code();
  }
  return ExitCodeAfter(ApplyLimitRules(run, settings, session));
}

// Makes the same start as a normal run, so a missing control file ends a reset as well, before
// ResetLimits is reached.
int ResetRun(RunContext& run, std::uint8_t task_number) {
  Settings settings;
  std::string history_file;
  if (Outcome o = StartRun(run, task_number, &settings, &history_file);
      o.ends()) {
    return o.exit_code();
  }
  return ExitCodeAfter(ResetLimits(run));
}

int Execute(RunContext& run, const std::vector<std::string>& words) {
  // The banner comes before the words are looked at, so help and a bad command line show it too.
  if (Outcome o = ShowBanner(run); o.ends()) return o.exit_code();
  CommandLine command = ParseCommandLine(words);
  // Help and a bad command line are answered here, before the owner check and the lock, so they
  // work while another run holds the node. A failed write of these texts does not change the exit
  // code.
  switch (command.mode) {
    case RunMode::kHelp:
      IgnoreError(
          run.console.WriteLine("Just run HORAX.EXE after each session."));
      IgnoreError(run.console.WriteLine(
          "Command line switch RESET can be used to reset"));
      IgnoreError(run.console.WriteLine("all time limits to 0"));
      return kExitHelp;
    case RunMode::kBadCommandLine:
      IgnoreError(run.console.WriteLine("invalid command line parameters."));
      return kExitBadCommandLine;
    default:
      break;
  }
  // Root in another user's node directory would leave files the node's own
  // runs cannot change: it is told as whom to run, and nothing is touched.
  if (RefusesForeignNode(Platform{run.files, run.console, run.clock}, "horax",
                         words)) {
    return kExitFileError;
  }
  // From here on the run may hold the lock. The early returns below need not release it, since
  // RunMain does so after every return.
  if (Outcome o = WaitForNodeLock(run); o.ends()) return o.exit_code();
  switch (command.mode) {
    case RunMode::kReset:
      return ResetRun(run, command.task_number);
    case RunMode::kStat:
      return ExitCodeAfter(WriteStatistics(run));
    default:
      return NormalRun(run, command.task_number);
  }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine command;
  std::string argument =
      words.empty() ? std::string() : UpperCased(Cut255(words[0]));
  if (words.size() == 1 && (argument == "-?" || argument == "/?" ||
                            argument == "-H" || argument == "/H")) {
    command.mode = RunMode::kHelp;
    return command;
  }
  if (words.size() > 1) {
    command.mode = RunMode::kBadCommandLine;
    return command;
  }
  // Only the low byte is kept: 300 is 0x12C and gives 44, -5 gives 251. A word that is no number,
  // or does not fit 32 bits, leaves the 1 set by default, and unless it is RESET or STAT the run
  // is a normal one.
  std::int32_t number = 0;
  if (TextToNumber(argument, &number)) {
    command.task_number = static_cast<std::uint8_t>(number & 0xFF);
  }
  if (argument == "RESET") command.mode = RunMode::kReset;
  if (argument == "STAT") command.mode = RunMode::kStat;
  return command;
}

Outcome ShowBanner(RunContext& run) {
  struct Piece {
    int colour;
    std::string_view text;
    bool line_end;
  };
  // A piece without a line end is joined by the next one, so five pieces make three lines. The
  // empty last piece only ends the "Compiled" line.
  static constexpr Piece kBanner[] = {
      {kWhite, "HORAX 0.90beta. Release Candidate #1", false},
      {kLightCyan, "   Session time limits for FidoNet nodes", true},
      {kYellow, "Written by the HORAX developers for node operators.", true},
      {kLightGrey, "Compiled 14/03/1998.", false},
      {kLightGrey, "", true},
  };
  Console& c = run.console;
  if (Outcome o = Show(run, c.Clear()); o.ends()) return o;
  for (const Piece& piece : kBanner) {
    if (Outcome o = Show(run, c.SetColour(piece.colour)); o.ends()) return o;
    DosError e = piece.line_end ? c.WriteLine(piece.text) : c.Write(piece.text);
    if (Outcome o = Show(run, e); o.ends()) return o;
  }
  return Outcome::Continue();
}

int RunMain(const std::vector<std::string>& words, const Platform& platform) {
  RunContext run(platform);
  int exit_code = Execute(run, words);
  // The log is closed while the lock is still held, so that the next run cannot start on the node
  // before this one has finished with it.
  run.log.Close();
  run.files.UnlockNode();
  return exit_code;
}

}  // namespace horax
