// Reading HORAX.CTL, opening the event log and its start header.
#include "run/run_start.h"

#include "limits/list_file.h"
#include "text/join.h"

namespace horax {

Outcome StartRun(RunContext& run, std::uint8_t task_number, Settings* settings,
                 std::string* history_file) {
  // When this ends the run, *history_file stays unset and no log is opened.
  if (Outcome o = ReadControlFile(run, settings); o.ends()) return o;
  *history_file = HistoryFileName(settings->sys_path, task_number);
  // This has to follow the reading, because the log's name and most header values come from the
  // settings.
  OpenEventLog(run, *settings, *history_file);
  return Outcome::Continue();
}

void OpenLogFile(RunContext& run, const Settings& settings) {
  // After a failed open the log stays closed and drops the lines given to it, so callers need no
  // check of their own.
  if (run.log.Open(settings.log_file) != kOk) {
    IgnoreError(
        run.console.WriteLine(Join({kLogOpenError, settings.log_file})));
  }
}

void OpenEventLog(RunContext& run, const Settings& settings,
                  std::string_view history_file) {
  OpenLogFile(run, settings);
  // The two bare lines carry no date and set this run apart from the one before it in an appended
  // log.
  run.log.BareLine("");
  run.log.BareLine("");
  run.log.Line("--- HORAX started");
  run.log.Line({"HORAX.LST = ", kDefaultListFile});
  run.log.Line({"SysPath = ", settings.sys_path});
  run.log.Line({"T-HIST.$* = ", history_file});
  run.log.Line({"Address = ", FormatAddress(settings.own_address)});
  run.log.Line({"Log = ", settings.log_file});
  run.log.Line({"Flag = ", settings.flag_file});
}

}  // namespace horax
