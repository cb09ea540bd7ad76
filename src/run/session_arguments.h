// A session as a command line gives it: ADDRESS SECONDS in|out, read
// strictly, for horax-session and horax-check alike.
#ifndef HORAX_RUN_SESSION_ARGUMENTS_H_
#define HORAX_RUN_SESSION_ARGUMENTS_H_

#include <string>
#include <string_view>

#include "history/session.h"

namespace horax {

// ADDRESS is zone:net/node or zone:net/node.point, each a decimal number to
// 65535; SECONDS a decimal number from 0 to 2147483647; the direction "in"
// or "out" in any letter case. Sets *session, or returns false and the
// complaint ("Bad ADDRESS: ...").
bool ParseSessionArguments(std::string_view address, std::string_view seconds,
                           std::string_view direction, Session* session,
                           std::string* complaint);

}  // namespace horax

#endif  // HORAX_RUN_SESSION_ARGUMENTS_H_
