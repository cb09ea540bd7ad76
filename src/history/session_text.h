// A session given as text on a tool's command line: ADDRESS SECONDS in|out.
#ifndef HORAX_HISTORY_SESSION_TEXT_H_
#define HORAX_HISTORY_SESSION_TEXT_H_

#include <string>
#include <string_view>

#include "history/session.h"

namespace horax {

// The address as ParseStrictAddress takes it, the seconds from 0 to
// 2147483647, the direction in any letter case. False, with the complaint a
// tool shows ("Bad ADDRESS: ..."), for anything else.
bool ParseStrictSession(std::string_view address, std::string_view seconds,
                        std::string_view direction, Session* session,
                        std::string* complaint);

}  // namespace horax

#endif  // HORAX_HISTORY_SESSION_TEXT_H_
