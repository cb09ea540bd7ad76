// The node lock: runs on one node directory take turns.
#ifndef HORAX_RUNTIME_NODE_LOCK_H_
#define HORAX_RUNTIME_NODE_LOCK_H_

#include <string_view>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

inline constexpr int kNodeLockWaitMillis = 60000;
// What a run that gave up waiting says; a tool may add what it left undone.
inline constexpr std::string_view kNodeLockBusyLine =
    "Another HORAX run holds the node directory; gave up after 60 seconds.";

enum class NodeLockState {
  kHeld,         // taken; UnlockNode gives it back
  kBusy,         // another run held it for the whole wait
  // The lock cannot be taken here: the file system cannot lock, or this
  // user may not write the node directory (and so keeps nobody out).
  kUnsupported,
};

// Takes the lock of the node directory, waiting for it up to `max_millis`.
// Tries again after 1 ms, then after twice as long each time up to 20 ms,
// so that a short run ahead costs little and a long one little work.
NodeLockState TakeNodeLock(FileSystem& files, Clock& clock, int max_millis);

// Waits until this run holds the lock of the node directory. After 60
// seconds the run ends with exit code 1 and a console line, having changed
// nothing. Where the lock cannot be taken at all the run goes on.
Outcome WaitForNodeLock(RunContext& run);

}  // namespace horax

#endif  // HORAX_RUNTIME_NODE_LOCK_H_
