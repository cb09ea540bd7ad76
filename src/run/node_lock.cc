// Waiting for the lock of the node directory.
#include "run/node_lock.h"

namespace horax {
namespace {

constexpr int kRetryMillis = 20;

}  // namespace

Outcome WaitForNodeLock(RunContext& run) {
  std::int64_t start = run.clock.MonotonicMillis();
  for (;;) {
    DosError error = run.files.TryLockNode();
    if (error != kLockViolation) return Outcome::Continue();
    if (run.clock.MonotonicMillis() - start >= kNodeLockWaitMillis) break;
    run.clock.SleepMillis(kRetryMillis);
  }
  // Taken before the log is opened, so the console is the only witness.
  IgnoreError(run.console.WriteLine(
      "Another HORAX run holds the node directory; gave up after 60 seconds."));
  return Outcome::Exit(kExitFileError);
}

}  // namespace horax
