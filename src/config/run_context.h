// The run-wide values: one set per run, made fresh when a run starts.
#ifndef HORAX_CONFIG_RUN_CONTEXT_H_
#define HORAX_CONFIG_RUN_CONTEXT_H_

#include <cstdint>

#include "address/address.h"
#include "config/event_log.h"
#include "history/session_record.h"
#include "platform/platform.h"
#include "text/str255.h"

namespace horax {

// The own address when HORAX.CTL names none.
inline constexpr NodeAddress kDefaultOwnAddress{2, 5020, 9999, 0};

// The settings of HORAX.CTL and what is composed from them.
struct Settings {
  NodeAddress own_address = kDefaultOwnAddress;
  Str255 sys_path;
  Str255 flag_file;
  Str255 log_file = "HORAX.LOG";
  Str255 list_file = "HORAX.LST";
  Str255 history_file;
};

struct RunContext {
  explicit RunContext(const Platform& platform)
      : files(platform.files),
        console(platform.console),
        clock(platform.clock),
        log(platform.files, platform.clock) {}

  FileSystem& files;
  Console& console;
  Clock& clock;

  EventLog log;
  // Detail lines of failure reports, file probes and mask comparisons go to
  // the log: on only in a normal run, once the control file has been read.
  bool log_active = false;

  std::uint8_t task_number = 1;
  Settings settings;

  SessionRecord current_session;
  NodeAddress session_address;
  SessionDirection current_direction = kOutbound;
  // The session has been added to HORAX.DAT in this run, as the record of
  // this index.
  bool totals_updated = false;
  std::uint64_t totals_index = 0;
};

}  // namespace horax

#endif  // HORAX_CONFIG_RUN_CONTEXT_H_
