// Waiting for the lock of the node directory.
#include "runtime/node_lock.h"

#include <algorithm>

namespace horax {
namespace {

constexpr int kFirstRetryMillis = 1;
constexpr int kLongestRetryMillis = 20;

}  // namespace

NodeLockState TakeNodeLock(FileSystem& files, Clock& clock, int max_millis) {
  const std::int64_t start = clock.MonotonicMillis();
  int retry = kFirstRetryMillis;
  for (;;) {
    DosError error = files.TryLockNode();
    if (error == kOk) return NodeLockState::kHeld;
    if (error != kLockViolation) return NodeLockState::kUnsupported;
    std::int64_t waited = clock.MonotonicMillis() - start;
    if (waited >= max_millis) return NodeLockState::kBusy;
    clock.SleepMillis(
        static_cast<int>(std::min<std::int64_t>(retry, max_millis - waited)));
    retry = std::min(retry * 2, kLongestRetryMillis);
  }
}

Outcome WaitForNodeLock(RunContext& run) {
  if (TakeNodeLock(run.files, run.clock, kNodeLockWaitMillis) !=
      NodeLockState::kBusy) {
    return Outcome::Continue();
  }
  // Taken before the log is opened, so the console is the only witness.
  IgnoreError(run.console.WriteLine(kNodeLockBusyLine));
  return Outcome::Exit(kExitFileError);
}

}  // namespace horax
