// Reading the control file.
#include "config/control_file.h"

#include "runtime/failure_report.h"
#include "text/number.h"
#include "text/text_file.h"
#include "text/words.h"

namespace horax {

void ApplyControlLine(std::string line, Settings& settings) {
  StripComment(line);
  std::size_t blank = line.find(' ');
  if (blank == std::string::npos) return;  // no keyword
  std::string keyword = UpperCased(std::string_view(line).substr(0, blank));
  std::string_view value = std::string_view(line).substr(blank + 1);
  if (keyword == "ADDRESS") {
    settings.own_address = ParseAddress(value);
  } else if (keyword == "SYSPATH") {
    settings.sys_path = std::string(Trimmed(Cut255(value)));
    if (!settings.sys_path.empty() && settings.sys_path.back() != '\\') {
      settings.sys_path = Join({settings.sys_path, "\\"});
    }
  } else if (keyword == "FLAG") {
    settings.flag_file = Cut255(value);
  } else if (keyword == "LOG") {
    settings.log_file = Cut255(value);
  }
}

std::string HistoryFileName(std::string_view sys_path,
                            std::uint8_t task_number) {
  return Join({sys_path, "T-HIST.$", TwoDigits(task_number)});
}

DosError LoadSettings(FileSystem& files, Settings* settings) {
  *settings = Settings();
  ScopedFile file(files);
  if (DosError e =
          files.Open(kControlFileName, OpenMode::kReadOnly, file.out());
      e != kOk) {
    return e;
  }
  TextReader reader(files, file.get());
  while (!reader.AtEnd()) ApplyControlLine(reader.ReadLine(), *settings);
  IgnoreError(file.Close());
  return kOk;
}

Outcome ReadControlFile(RunContext& run, Settings* settings) {
  return ReportIoError(run, LoadSettings(run.files, settings),
                       "Configuration file HORAX.CTL not found");
}

}  // namespace horax
