// Reading the control file.
#include "config/control_file.h"

#include <algorithm>
#include <iterator>

#include "runtime/failure_report.h"
#include "text/number.h"
#include "text/text_file.h"
#include "text/words.h"

namespace horax {

// Takes the line by value because StripComment shortens it in place.
ControlSetting ApplyControlLine(std::string line, Settings& settings) {
  StripComment(line);
  std::size_t blank = line.find(' ');
  // The blank makes the setting: "SYSPATH" alone changes nothing, while "SYSPATH " sets an empty
  // path.
  if (blank == std::string::npos) return ControlSetting::kNone;  // no keyword
  const std::string keyword =
      UpperCased(std::string_view(line).substr(0, blank));
  const std::string_view value = std::string_view(line).substr(blank + 1);
  auto known = std::find(std::begin(kControlKeywords),
                         std::end(kControlKeywords), keyword);
  // An unknown keyword leaves `known` at the end of the array, index 4, which is kNone. The enum
  // and kControlKeywords therefore have to keep the same order, with kNone last.
  const auto setting =
      static_cast<ControlSetting>(known - std::begin(kControlKeywords));
  switch (setting) {
    case ControlSetting::kAddress:
      settings.own_address = ParseAddress(value);
      break;
    case ControlSetting::kSysPath:
      settings.sys_path = std::string(Trimmed(Cut255(value)));
      // Only a backslash counts as an ending, so "/var/tmail/" becomes "/var/tmail/\". An empty
      // path stays empty.
      if (!settings.sys_path.empty() && settings.sys_path.back() != '\\') {
        settings.sys_path = Join({settings.sys_path, "\\"});
      }
      break;
    case ControlSetting::kFlag:
      settings.flag_file = Cut255(value);
      break;
    case ControlSetting::kLog:
      settings.log_file = Cut255(value);
      break;
    case ControlSetting::kNone:
      break;
  }
  return setting;
}

std::string HistoryFileName(std::string_view sys_path,
                            std::uint8_t task_number) {
  // Join cuts at 255 characters: a path of 250 leaves room only for "T-HIS".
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
  // Closing cannot fail the load, as the settings are already read.
  IgnoreError(file.Close());
  return kOk;
}

// Any error of opening gives the same report, not only a missing file.
Outcome ReadControlFile(RunContext& run, Settings* settings) {
  return ReportIoError(run, LoadSettings(run.files, settings),
                       kControlFileMissing);
}

}  // namespace horax
