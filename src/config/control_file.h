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
#include <string_view>

#include "config/outcome.h"
#include "config/run_context.h"

namespace horax {

inline constexpr std::string_view kControlFileName = "HORAX.CTL";

// Reads HORAX.CTL into the settings, composes the history file name, opens
// the event log and writes the start header. Ends the run with exit code 1
// when HORAX.CTL cannot be opened.
Outcome ReadControlFile(RunContext& run);

// Applies one line, already cut at its first ";"; changes at most one
// setting.
void ApplyControlLine(std::string_view line, Settings& settings);

// SysPath + "T-HIST.$" + the task number in at least two digits.
Str255 HistoryFileName(const Str255& sys_path, std::uint8_t task_number);

}  // namespace horax

#endif  // HORAX_CONFIG_CONTROL_FILE_H_
