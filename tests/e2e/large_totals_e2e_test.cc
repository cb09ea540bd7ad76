// A busy hub's HORAX.DAT: a group rule over a million records is summed
// with the memory of a small file, since the file is read a block at a
// time and never held whole.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>

#include "support/bytes.h"
#include "support/node_dir.h"

namespace horax {
namespace {

constexpr NodeAddress kRemote{1, 234, 56, 0};

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps memory of its own that grows with the
// work done, and it is slow: only the outcome is checked, on fewer records.
constexpr bool kMeasurePeak = false;
constexpr std::size_t kManyRecords = 100000;
#elif defined(_WIN32)
// The peak is measured through wait4(2): on Windows only the outcome is.
constexpr bool kMeasurePeak = false;
constexpr std::size_t kManyRecords = 1000000;
#else
constexpr bool kMeasurePeak = true;
constexpr std::size_t kManyRecords = 1000000;
#endif
// A device that takes any amount of writing.
#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

// HORAX.DAT of `count` records: others first, every tenth of them in the
// group's net, and the session's address last, so that the accounting
// searches the whole file too.
std::string ManyTotals(std::size_t count) {
  std::string bytes;
  bytes.reserve(count * kTotalsRecordSize);
  unsigned char record[kTotalsRecordSize];
  for (std::size_t i = 1; i < count; ++i) {
    NodeAddress a{1, static_cast<std::uint16_t>(i % 10 == 0 ? 234 : 235),
                  static_cast<std::uint16_t>(i % 65536),
                  static_cast<std::uint16_t>(i / 65536)};
    EncodeTotalsRecord({a, 1, 2, 3}, record);
    bytes.append(reinterpret_cast<char*>(record), sizeof record);
  }
  bytes += TotalsBytes({{kRemote, 1, 1, 2}});
  return bytes;
}

struct Measured {
  int exit_code = -1;
  long max_rss_kb = 0;
};

// Runs the binary in `node` and measures the peak memory of that one
// process.
Measured RunMeasured(const NodeDir& node) {
  Measured m;
#ifdef _WIN32
  m.exit_code = node.RunBinary({}).exit_code;
  return m;
#else
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(node.path().c_str()) != 0) _exit(127);
    std::string binary = HoraxBinary();
    // The console is not looked at here.
    if (freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return m;
  m.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  m.max_rss_kb = usage.ru_maxrss;
  return m;
#endif
}

// One run over `count` records; checks the outcome and returns the peak.
long PeakForRecords(std::size_t count) {
  NodeDir node;
  // Two lines of mask matching per record and rule make a log of some
  // 300 MB; it goes where it costs no disk.
  node.Write("HORAX.CTL",
             Dos({"ADDRESS 1:234/1.0", std::string("LOG ") + kNullDevice}));
  node.Write("T-HIST.$01",
             HistoryBytes({SessionBytes(kRemote, 700, kFlagInbound)}));
  // The group's TotalTime: 702 for the session's address, 3 for each of
  // the others in the net, every tenth of records 1 to count - 1.
  const std::int64_t others = static_cast<std::int64_t>((count - 1) / 10);
  const std::int64_t sum = 702 + 3 * others;
  node.Write("HORAX.LIM", Dos({"GROUPALL 1:234/*.* " + std::to_string(sum - 1),
                               "LIST TWO.LST",
                               "GROUPALL 1:234/*.* " + std::to_string(sum)}));
  node.Write("HORAX.DAT", ManyTotals(count));
  Measured m = RunMeasured(node);
  EXPECT_EQ(m.exit_code, 0) << count;
  EXPECT_EQ(node.Read("HORAX.LST"), Dos({"  1:234/*.*"})) << count;
  EXPECT_FALSE(node.Exists("TWO.LST")) << count;
  std::string totals = node.Read("HORAX.DAT");
  EXPECT_EQ(totals.size(), count * kTotalsRecordSize) << count;
  EXPECT_EQ(ParseTotals(totals.substr(totals.size() - kTotalsRecordSize)),
            (std::vector<TotalsRecord>{{kRemote, 701, 1, 702}}))
      << count;
  return m.max_rss_kb;
}

TEST(LargeTotalsE2eTest, MemoryDoesNotGrowWithTheRecords) {
  long small = PeakForRecords(1000);
  long large = PeakForRecords(kManyRecords);
  if (!kMeasurePeak) return;
  ASSERT_GT(small, 0);
  // The file alone is 20 MB; holding it, or a record per address, would
  // show far above this margin.
  EXPECT_LT(large, small + 8 * 1024)
      << "peak " << small << " KB for 1000 "
      << "records, " << large << " KB for " << kManyRecords;
}

}  // namespace
}  // namespace horax
