// Reading the control file and opening the event log with its start header.
#include "config/control_file.h"

#include "config/failure_report.h"
#include "text/number.h"
#include "text/text_file.h"
#include "text/words.h"

namespace horax {

void ApplyControlLine(std::string_view line, Settings& settings) {
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return;  // no keyword
  Str255 keyword = UpperCased(line.substr(0, blank));
  std::string_view value = line.substr(blank + 1);
  if (keyword == "ADDRESS") {
    settings.own_address = ParseAddress(value);
  } else if (keyword == "SYSPATH") {
    settings.sys_path = Cut255(value);
    TrimSpaces(settings.sys_path);
    if (!settings.sys_path.empty() && settings.sys_path.back() != '\\') {
      settings.sys_path = Join({settings.sys_path, "\\"});
    }
  } else if (keyword == "FLAG") {
    settings.flag_file = Cut255(value);
  } else if (keyword == "LOG") {
    settings.log_file = Cut255(value);
  }
}

Str255 HistoryFileName(const Str255& sys_path, std::uint8_t task_number) {
  return Join({sys_path, "T-HIST.$", TwoDigits(task_number)});
}

Outcome ReadControlFile(RunContext& run) {
  ScopedFile file(run.files);
  DosError error = run.files.Open(kControlFileName, OpenMode::kReadOnly, file.out());
  if (Outcome o =
          ReportIoError(run, error, "Configuration file HORAX.CTL not found");
      o.ends()) {
    return o;
  }
  run.settings = Settings();
  TextReader reader(run.files, file.get());
  while (!reader.AtEnd()) {  // a read failure ends the file
    Str255 line = reader.ReadLine();
    if (!line.empty() && line[0] == ';') continue;
    StripComment(line);
    ApplyControlLine(line, run.settings);
  }
  (void)file.Close();
  Settings& s = run.settings;
  s.history_file = HistoryFileName(s.sys_path, run.task_number);

  if (run.log.Open(s.log_file) != kOk) {
    (void)run.console.WriteLine(Join({"Error opening log file ", s.log_file}));
  }
  run.log.BareLine("");
  run.log.BareLine("");
  run.log.Line("--- HORAX started");
  run.log.Line({"HORAX.LST = ", s.list_file});
  run.log.Line({"SysPath = ", s.sys_path});
  run.log.Line({"T-HIST.$* = ", s.history_file});
  run.log.Line({"Address = ", FormatAddress(s.own_address)});
  run.log.Line({"Log = ", s.log_file});
  run.log.Line({"Flag = ", s.flag_file});
  return Outcome::Continue();
}

}  // namespace horax
