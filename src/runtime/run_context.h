// What every step of a run works with: the platform's files, console and
// clock, and the event log.
#ifndef HORAX_RUNTIME_RUN_CONTEXT_H_
#define HORAX_RUNTIME_RUN_CONTEXT_H_

#include "platform/platform.h"
#include "runtime/event_log.h"

namespace horax {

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

  // Where detail lines go: the log while they are on, nowhere otherwise.
  EventLog* detail_log() { return log_active ? &log : nullptr; }
};

}  // namespace horax

#endif  // HORAX_RUNTIME_RUN_CONTEXT_H_
