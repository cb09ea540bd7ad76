// The usage text of horax-session, as its tests expect it word for word.
#ifndef HORAX_TESTS_SUPPORT_SESSION_USAGE_H_
#define HORAX_TESTS_SUPPORT_SESSION_USAGE_H_

#include <string>

namespace horax {

// Holds the whole usage text as one string, for tests to compare exactly, so a change of wording,
// spacing or line ends in the program must be made here too. The compiler joins the adjacent
// literals without adding anything: each shown line needs its own \n, and the SECONDS line, split
// over two literals, still comes out as one. Being inline, the constant is one object however many
// sources include it.
inline const std::string kSessionUsage =
    "Usage: horax-session FILE ADDRESS SECONDS in|out\n"
    "       horax-session --account TASK ADDRESS SECONDS in|out\n"
    "Appends one session to the mailer's history file FILE (made with its\n"
    "marker when missing), so that HORAX can account it when run next.\n"
    "  FILE     the history file, e.g. T-HIST.$01 (quote the $ in a shell)\n"
    "  ADDRESS  the remote address, zone:net/node or zone:net/node.point\n"
    "  SECONDS  the length of the session, a whole number from 0 to "
    "2147483647\n"
    "  in|out   an inbound or an outbound session, in any letter case\n"
    "  --account TASK  in the node directory, under the node lock: append to\n"
    "           the history file horax TASK reads (SYSPATH of HORAX.CTL) and\n"
    "           run horax TASK (0 to 255) at once, written and accounted in\n"
    "           one step; the exit code is then that of horax\n"
    "Exit codes: 0 appended, 1 the file cannot be used, 2 bad arguments, 3 a\n"
    "FILE after --account TASK that horax TASK does not read (not written).\n";

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_SESSION_USAGE_H_
