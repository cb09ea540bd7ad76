// The fault sweep: for a normal run, a RESET and a STAT, the k-th file
// operation fails, for every k and for each of the error numbers 2, 3, 5,
// 100 and 101. Whatever fails, the run ends with a documented exit code,
// HORAX.DAT keeps every record (with the session added once or not at all)
// and no list file loses a line; a run that ends with 0 has done all that
// the run without a fault does, and only a run that reports its failure may
// leave the session unaccounted.
#include <gtest/gtest.h>

#include <iostream>

#include "platform/native.h"
#include "support/faulty_file_system.h"
#include "support/node_dir.h"
#include "sweep_node.h"

namespace horax {
namespace {

constexpr DosError kErrors[] = {kFileNotFound, kPathNotFound, kAccessDenied,
                                kReadPastEnd, kDiskFull};

TEST(FaultSweepE2eTest, EveryFailingOperationLeavesTheFilesSound) {
  int tried = 0;
  for (const Scenario& s : SweepScenarios()) {
    const int operations = CountOperations(s, NodeDir());
    ASSERT_GT(operations, 0) << s.name;
    Files clean;
    {
      NodeDir node;
      PrepareNode(node, s.files);
      ASSERT_EQ(node.Run(s.args).exit_code, 0) << s.name;
      clean = OutcomeFiles(node);
    }
    for (int k = 1; k <= operations; ++k) {
      for (DosError error : kErrors) {
        NodeDir node;
        PrepareNode(node, s.files);
        NativeFileSystem real(node.path());
        FaultyFileSystem faulty(real);
        faulty.FailOperation(k, error);
        RunResult r = node.Run(s.args, &faulty);
        std::string what = std::string(s.name) + ", operation " +
                           std::to_string(k) + " fails with " +
                           std::to_string(error);
        EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1 ||
                    r.exit_code == error)
            << what << ": exit code " << r.exit_code << "\n" << r.console;
        // An open or erase told "not found" sees no file: the run then
        // does what it does without that file, not what the clean run did.
        const bool looks_missing =
            (error == kFileNotFound || error == kPathNotFound) &&
            (faulty.injected_op() == FileOp::kOpen ||
             faulty.injected_op() == FileOp::kErase);
        const bool clean_run = r.exit_code == 0 && !looks_missing;
        if (clean_run) {
          EXPECT_EQ(OutcomeFiles(node), clean)
              << what << ": ended with 0 without the effect of a clean run";
        }
        CheckSweepNode(s, node, clean_run ? 1 : 0, 1, what);
        ++tried;
      }
    }
  }
  std::cout << "fault points tried: " << tried << "\n";
  RecordProperty("fault_points", tried);
}

}  // namespace
}  // namespace horax
