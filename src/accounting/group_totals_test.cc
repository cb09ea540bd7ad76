/*
 * Runs SumGroupTotals on HORAX.DAT contents built in memory and checks the sum, the log, the
 * console and the exit code. Sum makes the call with a fixed own address and folds an ended run
 * into -1, leaving its exit code in exit_code_. File contents are set and checked on base_, while
 * failures are ordered on files_, the layer the run is made to stumble on. Where the log is
 * compared, each mask and each searched list must show up as its own line.
 */
#include "accounting/group_totals.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/run_fixture.h"
#include "support/test_platform.h"

namespace horax {
namespace {

constexpr const char* kTotals = "HORAX.DAT";

class GroupTotalsTest : public RunFixture {
 protected:
  // The sum, or -1 when the run ended.
  std::int32_t Sum(std::string_view masks, Counter counter) {
    // Starts off zero on purpose: if the call left *sum unset, the tests expecting 0 would see
    // 12345.
    std::int32_t sum = 12345;
    Outcome o =
        SumGroupTotals(run_, masks, NodeAddress{1, 2, 99, 0}, counter, &sum);
    if (o.ends()) {
      exit_code_ = o.exit_code();
      return -1;
    }
    return sum;
  }

  // Written only when a run ends, so it is worth reading only after Sum gave -1.
  int exit_code_ = -1;
};

TEST_F(GroupTotalsTest, EmptyFileSumsToZero) {
  base_.SetFile(kTotals, "");
  EXPECT_EQ(Sum("ALL", Counter::kTimeIn), 0);
  EXPECT_EQ(Log(), "");
}

TEST_F(GroupTotalsTest, NoMatchSumsToZero) {
  base_.SetFile(kTotals, TotalsBytes({{{1, 2, 3, 0}, 60, 30, 90}}));
  EXPECT_EQ(Sum("2:*", Counter::kTotalTime), 0);
  // An empty mask list selects no record at all, rather than all of them.
  EXPECT_EQ(Sum("", Counter::kTimeIn), 0);
}

TEST_F(GroupTotalsTest, EachCounterIsSummed) {
  base_.SetFile(kTotals, TotalsBytes({{{1, 2, 3, 0}, 60, 30, 90},
                                      {{1, 3, 1, 0}, 500, 500, 1000},
                                      {{1, 2, 4, 0}, 10, 0, 10}}));
  // Only the two records of net 1:2 count: 60 + 10 in, 30 + 0 out, 90 + 10 in total. The 500s and
  // 1000 of 1:3/1 would stand out at once if they slipped in.
  const std::pair<Counter, std::int32_t> cases[] = {{Counter::kTimeIn, 70},
                                                    {Counter::kTimeOut, 30},
                                                    {Counter::kTotalTime, 100}};
  for (const auto& [counter, sum] : cases) {
    EXPECT_EQ(Sum("1:2/*", counter), sum)
        << "counter " << static_cast<int>(counter);
  }
  // Three records of 20 bytes: the file is opened for writing too, yet must keep its size.
  EXPECT_EQ(base_.GetFile(kTotals).size(), 60u);
}

// Every record takes part, also a second one of the same address; the
// list logs its lines for every record in file order.
TEST_F(GroupTotalsTest, EveryMatchingRecordCounts) {
  base_.SetFile(kTotals, TotalsBytes({{{1, 2, 3, 0}, 60, 30, 90},
                                      {{1, 2, 3, 1}, 1, 1, 2},
                                      {{1, 2, 3, 0}, 5, 0, 5}}));
  // The first and third records give 60 + 5. The middle one has point 1: it fails 1:2/3, which is
  // compared as 1:2/3.0, and meets the excluding mask.
  EXPECT_EQ(Sum("1:2/3 !1:2/3.1", Counter::kTimeIn), 65);
  EXPECT_EQ(Log(), Lines({"Compared 1:2/3.0 with mask 1:2/3.0. Result: TRUE",
                          "Compared 1:2/3.0 with mask 1:2/3.1. Result: FALSE",
                          "Serching 1:2/3.0 in 1:2/3 !1:2/3.1. Result: TRUE",
                          "Compared 1:2/3.1 with mask 1:2/3.0. Result: FALSE",
                          "Compared 1:2/3.1 with mask 1:2/3.1. Result: TRUE",
                          "Serching 1:2/3.1 in 1:2/3 !1:2/3.1. Result: FALSE",
                          "Compared 1:2/3.0 with mask 1:2/3.0. Result: TRUE",
                          "Compared 1:2/3.0 with mask 1:2/3.1. Result: FALSE",
                          "Serching 1:2/3.0 in 1:2/3 !1:2/3.1. Result: TRUE"}));
}

TEST_F(GroupTotalsTest, SumWrapsAroundIn32Bits) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  base_.SetFile(kTotals, TotalsBytes({{{1, 2, 3, 0}, kMax, 0, kMax},
                                      {{1, 2, 4, 0}, 2, 0, 2}}));
  // 2147483647 + 2 passes the top by two and comes out as -2147483647, one above the minimum.
  EXPECT_EQ(Sum("ALL", Counter::kTimeIn),
            std::numeric_limits<std::int32_t>::min() + 1);
}

TEST_F(GroupTotalsTest, TrailingFragmentIsNoRecord) {
  std::string bytes =
      TotalsBytes({{{1, 2, 3, 0}, 60, 30, 90}, {{1, 2, 4, 0}, 7, 7, 14}});
  // Leaves 39 bytes: one whole record and 19 bytes of the second. Only the 90 of the first counts,
  // and the fragment is not reported as an error.
  bytes.resize(bytes.size() - 1);
  base_.SetFile(kTotals, bytes);
  EXPECT_EQ(Sum("ALL", Counter::kTotalTime), 90);
  EXPECT_EQ(console_.text(), "");
}

// Records on both sides of a block boundary of the reading are counted.
TEST_F(GroupTotalsTest, ManyRecordsAreAllCounted) {
  std::vector<TotalsRecord> records;
  for (std::uint16_t i = 0; i < 9000; ++i) {
    // Nets 2 and 3 take turns, 4500 records each. That makes 4500 * 1 in for net 2, 4500 * 2 =
    // 9000 out for net 3, and 9000 * 3 = 27000 in total for both.
    records.push_back(
        {{1, static_cast<std::uint16_t>(2 + i % 2), i, 0}, 1, 2, 3});
  }
  base_.SetFile(kTotals, TotalsBytes(records));
  // With logging on, every record would add a line per comparison and one per search, for 9000
  // records in three passes.
  run_.log_active = false;
  EXPECT_EQ(Sum("1:2/*", Counter::kTimeIn), 4500);
  EXPECT_EQ(Sum("1:3/*", Counter::kTimeOut), 9000);
  EXPECT_EQ(Sum("ALL", Counter::kTotalTime), 27000);
}

TEST_F(GroupTotalsTest, MissingFileIsAnOpenError) {
  EXPECT_EQ(Sum("ALL", Counter::kTimeIn), -1);
  EXPECT_EQ(exit_code_, 1);
  EXPECT_EQ(console_.text(), "Error opening HORAX.DAT\n");
  EXPECT_EQ(Log(), Lines({"Error opening HORAX.DAT"}));
  // Opening for reading and writing must not create the file as a side effect.
  EXPECT_FALSE(base_.HasFile(kTotals));
}

// The file is opened for reading and writing, as a file not writable
// would refuse.
TEST_F(GroupTotalsTest, FileThatCannotBeOpenedIsAnOpenError) {
  const std::string stored = TotalsBytes({{{1, 2, 3, 0}, 60, 30, 90}});
  base_.SetFile(kTotals, stored);
  files_.FailOn(FileOp::kOpen, kTotals, kAccessDenied);
  EXPECT_EQ(Sum("ALL", Counter::kTimeIn), -1);
  EXPECT_EQ(exit_code_, 1);
  EXPECT_EQ(console_.text(), "Error opening HORAX.DAT\n");
  EXPECT_EQ(base_.GetFile(kTotals), stored);
}

TEST_F(GroupTotalsTest, FailedReadIsAReadError) {
  // 5000 records are 100000 bytes, more than one read brings, so there is a second read to fail.
  // By then the records of the first block are already summed, and that partial sum must not be
  // returned.
  std::vector<TotalsRecord> records(5000, TotalsRecord{{1, 2, 3, 0}, 1, 1, 2});
  base_.SetFile(kTotals, TotalsBytes(records));
  run_.log_active = false;
  for (int nth : {1, 2}) {
    files_.FailOn(FileOp::kRead, kTotals, kAccessDenied, nth);
    console_.clear();
    EXPECT_EQ(Sum("ALL", Counter::kTimeIn), -1) << nth;
    EXPECT_EQ(exit_code_, 1) << nth;
    EXPECT_EQ(console_.text(), "Error reading HORAX.DAT\n") << nth;
  }
  // Both failed runs have closed HORAX.DAT.
  EXPECT_EQ(base_.open_files(), 1);  // the log alone
}

}  // namespace
}  // namespace horax
