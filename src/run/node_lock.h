// The node lock: runs on one node directory take turns.
#ifndef HORAX_RUN_NODE_LOCK_H_
#define HORAX_RUN_NODE_LOCK_H_

#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

inline constexpr int kNodeLockWaitMillis = 60000;

// Waits until this run holds the lock of the node directory. After 60
// seconds the run ends with exit code 1 and a console line, having changed
// nothing. Where the file system cannot lock at all the run goes on.
Outcome WaitForNodeLock(RunContext& run);

}  // namespace horax

#endif  // HORAX_RUN_NODE_LOCK_H_
