// Writing sessions into a history file in the mailer's format, so that an
// operator can try rules without a mailer (the horax-session tool).
#ifndef HORAX_HISTORY_SESSION_WRITER_H_
#define HORAX_HISTORY_SESSION_WRITER_H_

#include <cstdint>
#include <string_view>

#include "address/address.h"
#include "history/session.h"
#include "history/session_record.h"
#include "platform/file_system.h"

namespace horax {

// Flags words of a written session: bit 0 inbound, bit 1 outbound.
inline constexpr std::uint16_t kInboundFlags = 1;
inline constexpr std::uint16_t kOutboundFlags = 2;

// A record of the session: its address, its length and its direction's
// flag; every other byte is zero.
SessionRecord MakeSessionRecord(const Session& session);

enum class AppendFailure {
  kNone,
  kOpen,       // the file could neither be opened nor created
  kRead,       // its marker could not be read
  kBadMarker,  // it holds something other than a history file
  kWrite,      // the record could not be stored; the file is as it was
  kClose,      // closing failed after the write: the record may be missing
};

struct AppendResult {
  AppendFailure failure = AppendFailure::kNone;
  DosError error = kOk;  // the failed operation's number, when not kBadMarker
  bool created = false;  // the file was missing and has been made
};

// Appends the record at the end of the history file `name`. A missing or
// empty file is made with its marker first. A file whose first two bytes are
// not the marker is left untouched, and a failed write is undone, so an
// existing file never ends up damaged.
AppendResult AppendSession(FileSystem& files, std::string_view name,
                           const SessionRecord& record);

}  // namespace horax

#endif  // HORAX_HISTORY_SESSION_WRITER_H_
