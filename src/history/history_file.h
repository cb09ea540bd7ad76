// Reading the newest session from the mailer's history file.
#ifndef HORAX_HISTORY_HISTORY_FILE_H_
#define HORAX_HISTORY_HISTORY_FILE_H_

#include <string_view>

#include "history/session.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

// The failure report of a history file that cannot be read, and the log
// line of one whose marker is wrong.
inline constexpr std::string_view kHistoryReadError =
    "Error reading T-HIST file.";
inline constexpr std::string_view kHistoryCorrupted =
    "T-HIST file is corrupted.";

// Reads the session of the last 100 bytes of the history file `name` into
// *session.
// Ends the run with exit code 1 when the file cannot be opened or holds no
// complete record ("Error reading T-HIST file."), and with exit code 2 when
// its format marker is wrong (logged only).
Outcome ReadLastSession(RunContext& run, std::string_view name,
                        Session* session);

}  // namespace horax

#endif  // HORAX_HISTORY_HISTORY_FILE_H_
