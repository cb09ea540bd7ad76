// HORAX.CTL, the control file: where the mailer's files lie, the own
// address, the flag file and the event log.
//
//   ; comment line
//   ADDRESS 2:5020/1234.0
//   SYSPATH C:\TMAIL
//   FLAG C:\TMAIL\LIMITS.FLG
//   LOG HORAX.LOG
//
// Keyword, one blank, value; a ";" starts a comment anywhere; blanks after
// the first belong to the value; the last of two equal keywords wins.
#ifndef HORAX_CONFIG_CONTROL_FILE_H_
#define HORAX_CONFIG_CONTROL_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "address/address.h"
#include "platform/file_system.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

inline constexpr std::string_view kControlFileName = "HORAX.CTL";
// The failure report of a run without a readable HORAX.CTL.
inline constexpr std::string_view kControlFileMissing =
    "Configuration file HORAX.CTL not found";

// The own address when HORAX.CTL names none.
inline constexpr NodeAddress kDefaultOwnAddress{2, 5020, 9999, 0};

// The settings of HORAX.CTL; what it does not set keeps these defaults.
struct Settings {
  NodeAddress own_address = kDefaultOwnAddress;
  std::string sys_path;   // empty or ending in "\"
  std::string flag_file;  // empty: no flag file
  std::string log_file = "HORAX.LOG";
};

// Reads HORAX.CTL into *settings, which starts from the defaults; the error
// of opening it. Lines that cannot be read end the file.
[[nodiscard]] DosError LoadSettings(FileSystem& files, Settings* settings);

// LoadSettings for a run: ends the run with exit code 1 and the line
// "Configuration file HORAX.CTL not found" when HORAX.CTL cannot be opened.
Outcome ReadControlFile(RunContext& run, Settings* settings);

// The settings a line can set, in the order of kControlKeywords.
enum class ControlSetting { kAddress, kSysPath, kFlag, kLog, kNone };
inline constexpr std::string_view kControlKeywords[] = {"ADDRESS", "SYSPATH",
                                                        "FLAG", "LOG"};

// Applies one line as read from the file, cut at its first ";"; changes at
// most one setting, and returns which (kNone for a line that sets none).
ControlSetting ApplyControlLine(std::string line, Settings& settings);

// SysPath + "T-HIST.$" + the task number in at least two digits.
std::string HistoryFileName(std::string_view sys_path,
                            std::uint8_t task_number);

}  // namespace horax

#endif  // HORAX_CONFIG_CONTROL_FILE_H_
