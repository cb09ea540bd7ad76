// Micro benchmarks of the paths a run takes once per record, line or mask:
// the wildcard comparison, mask-list matching, text-line reading, address
// formatting and the writing of log lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "address/address.h"
#include "address/mask.h"
#include "address/mask_selector.h"
#include "address/wildcard.h"
#include "platform/system_clock.h"
#include "runtime/event_log.h"
#include "support/fake_file_system.h"
#include "support/test_platform.h"
#include "text/text_file.h"

namespace horax {
namespace {

// A file layer whose every file takes what is written and forgets it, so
// that the log's own work is timed, not the disk's.
class DiscardFileSystem : public FileSystem {
 public:
  // Every name gets the same handle, 0, and nothing is kept per file, so the counters below run
  // over whatever is written through this object.
  DosError Open(std::string_view, OpenMode, FileHandle* file) override {
    *file = 0;
    return kOk;
  }
  // Zero bytes with kOk: a reader finds each file empty rather than failing.
  DosError Read(FileHandle, char*, std::size_t, std::size_t* count) override {
    *count = 0;
    return kOk;
  }
  // Drops the text and keeps its size and the number of calls. The benchmarks divide these totals
  // to get bytes per match and lines per write.
  DosError Write(FileHandle, std::string_view data) override {
    written_ += data.size();
    ++writes_;
    return kOk;
  }
  DosError Seek(FileHandle, std::uint64_t) override { return kOk; }
  // Size stays 0 even after writes, in keeping with Read.
  DosError Size(FileHandle, std::uint64_t* size) override {
    *size = 0;
    return kOk;
  }
  DosError Truncate(FileHandle) override { return kOk; }
  DosError Close(FileHandle) override { return kOk; }
  DosError Erase(std::string_view) override { return kOk; }
  DosError Flush(FileHandle) override { return kOk; }
  DosError Rename(std::string_view, std::string_view) override { return kOk; }
  DosError Replace(std::string_view, std::string_view) override { return kOk; }
  DosError Identify(std::string_view, FileIdentity* identity) override {
    *identity = FileIdentity();
    return kOk;
  }
  DosError TryLockNode() override { return kOk; }
  void UnlockNode() override {}

  std::uint64_t written() const { return written_; }
  std::uint64_t writes() const { return writes_; }

 private:
  // Both totals run from construction and have no reset, so each benchmark function makes its own
  // object and starts from zero.
  std::uint64_t written_ = 0;
  std::uint64_t writes_ = 0;
};

// ------------------------------------------------------ WildcardCompare

struct WildcardCase {
  const char* name;
  std::string pattern;
  std::string text;
};

// The table is built on the first call and not changed later, so references into it stay valid. A
// case is chosen by its position, which is the benchmark's argument.
const std::vector<WildcardCase>& WildcardCases() {
  static const std::vector<WildcardCase> cases = {
      // Completed masks of everyday rules against an address text.
      {"exact", "2:5020/100.0", "2:5020/100.0"},
      {"net_star", "2:5020/*.0", "2:5020/1234.0"},
      {"zone_star_miss", "1:*/*.0", "2:5020/1234.0"},
      {"any", "*:*/*.*", "2:5020/1234.5"},
      {"question", "2:5020/1??.0", "2:5020/123.0"},
      {"prefix_star", "4:2*/*.0", "4:349/1000.0"},
      // The worst patterns: many stars, a text that almost matches.
      {"stars_79A", "*A*A*A*A*A*A*A*A*A*A*A*A*B", std::string(79, 'A')},
      {"stars_79A_match", "*A*A*A*A*A*A*A*A*A*A*A*A*", std::string(79, 'A')},
      {"star_q_79A", "*?*?*?*?*?*?*?*?*?*?*?*?*B", std::string(79, 'A')},
      {"star_tail_79A", "*" + std::string(40, 'A') + "B", std::string(79, 'A')},
  };
  return cases;
}

void BM_WildcardCompare(benchmark::State& state) {
  const WildcardCase& c = WildcardCases()[state.range(0)];
  state.SetLabel(c.name);
  for (auto _ : state) {
    benchmark::DoNotOptimize(WildcardCompare(c.pattern, c.text));
  }
}
// DenseRange includes both ends, so 0 to 9 covers the ten cases. A case added to the table is not
// run until the upper end is raised, and an end beyond the table would index past the vector.
BENCHMARK(BM_WildcardCompare)->DenseRange(0, 9);

// --------------------------------------------------------- MatchMaskList

struct MatchBench {
  // Members are initialised in the order they are declared, so files and clock must stand before
  // log, which is constructed from them.
  DiscardFileSystem files;
  SystemClock clock;
  EventLog log{files, clock};
  // Stays null unless logging was asked for and the log opened; the benchmark hands it to
  // MatchMaskList as it is.
  EventLog* detail_log = nullptr;
  const NodeAddress own{2, 5020, 100, 0};
  std::vector<std::string> addresses;
  std::vector<NodeAddress> nodes;  // the same addresses

  // Makes 1,024 addresses, each as fields and as text at the same index. The count is a power of
  // two so that the timed loops can wrap their index with & 1023 instead of a division.
  explicit MatchBench(bool log_active) {
    if (log_active && log.Open("HORAX.LOG") == kOk) detail_log = &log;
    for (std::uint16_t i = 0; i < 1024; ++i) {
      // Mixes zones 1 to 4 with slowly rising nets: i = 0 gives zone 1, net 100, node 1, and i =
      // 1023 gives zone 4, net 246, node 24.
      NodeAddress a{static_cast<std::uint16_t>(1 + i % 4),
                    static_cast<std::uint16_t>(100 + i / 7),
                    static_cast<std::uint16_t>(1 + i % 1000), 0};
      addresses.push_back(FormatAddress(a));
      nodes.push_back(a);
    }
  }
};

// The three group mask lists of the whole-run benchmark, and a longer one.
const char* const kMaskLists[] = {
    "1:*/* 2:*/*",
    "*:1*/* !4:*/*",
    "3:*/*.* 4:2*/*",
    "1:100/* 2:5020/* 3:1*/* !3:10?/* 4:*/*.* !4:2*/* ALL !*:*/9*",
};

void BM_MatchMaskListCompiled(benchmark::State& state) {
  MatchBench bench(/*log_active=*/state.range(1) != 0);
  // Compiled once, outside the timed loop, so that the figure holds the matching alone.
  // BM_MatchMaskListText is the counterpart that hands over the text each time.
  MaskList list = CompileMaskList(kMaskLists[state.range(0)], bench.own);
  state.SetLabel(list.text + (state.range(1) ? " [logged]" : ""));
  std::size_t i = 0;
  for (auto _ : state) {
    // The index wraps from 1023 to 0. DoNotOptimize makes the result count as used, so the
    // compiler cannot drop the call.
    benchmark::DoNotOptimize(
        MatchMaskList(list, bench.addresses[i++ & 1023], bench.detail_log));
  }
  state.SetItemsProcessed(state.iterations());
  // Closed before written() is read, so that whatever Close still writes is part of the bytes per
  // match.
  bench.log.Close();
  state.counters["log_bytes_per_match"] =
      benchmark::Counter(static_cast<double>(bench.files.written()) /
                         static_cast<double>(state.iterations()));
}
// Four lists, each without and with the log, make eight benchmarks. The first argument indexes
// kMaskLists, the second switches the log.
BENCHMARK(BM_MatchMaskListCompiled)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

// The address itself, compared field by field where the masks allow it.
void BM_MatchMaskListAddress(benchmark::State& state) {
  MatchBench bench(/*log_active=*/false);
  MaskList list = CompileMaskList(kMaskLists[state.range(0)], bench.own);
  state.SetLabel(list.text);
  std::size_t i = 0;
  for (auto _ : state) {
    // Takes the same addresses in the same order as the compiled-list benchmark, but as fields, so
    // the two figures differ by the form of the address.
    benchmark::DoNotOptimize(
        MatchMaskList(list, bench.nodes[i++ & 1023], nullptr));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchMaskListAddress)->DenseRange(0, 3);

// All four lists at once, as horax-usage asks for every record.
void BM_MaskSelector(benchmark::State& state) {
  MatchBench bench(/*log_active=*/false);
  std::vector<MaskList> lists;
  for (const char* text : kMaskLists) {
    lists.push_back(CompileMaskList(text, bench.own));
  }
  // The pointers are taken in a second loop, once lists has its final size. Taken while it was
  // being filled, they could dangle when push_back moved the elements.
  std::vector<const MaskList*> pointers;
  for (const MaskList& l : lists) pointers.push_back(&l);
  MaskSelector selector(pointers);
  // Kept outside the loop so that its storage can be used again from one iteration to the next.
  std::vector<int> selected;
  std::size_t i = 0;
  for (auto _ : state) {
    selector.Select(bench.nodes[i++ & 1023], &selected);
    benchmark::DoNotOptimize(selected.data());
  }
  // One item is an address against all four lists, while in BM_MatchMaskListAddress it is an
  // address against one. Compare this figure with the sum of those four.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MaskSelector);

// The text form of the list, compiled anew for every address.
void BM_MatchMaskListText(benchmark::State& state) {
  MatchBench bench(/*log_active=*/false);
  std::string list = kMaskLists[state.range(0)];
  state.SetLabel(list);
  std::size_t i = 0;
  for (auto _ : state) {
    // The text and the node's own address go in on each call, so the cost of reading the masks is
    // inside the timed part.
    benchmark::DoNotOptimize(
        MatchMaskList(list, bench.addresses[i++ & 1023], bench.own, nullptr));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchMaskListText)->DenseRange(0, 3);

// ------------------------------------------------------------ TextReader

std::string ListFileText(int lines) {
  // Writes one address line for each i and a limit line after each tenth, starting with i = 0. An
  // argument of 100 therefore gives 110 lines, and 10,000 gives 11,000.
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += " 2:5020/" + std::to_string(i) + ".0\r\n";
    if (i % 10 == 0) text += "LIMITALL 1:*/* 2:*/* !2:5020/* 3600 ; group\r\n";
  }
  return text;
}

void BM_TextReaderInMemory(benchmark::State& state) {
  std::string text = ListFileText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A reader is used up by one pass, so each iteration makes a new one over the same text.
    TextReader reader(text);
    std::size_t lines = 0;
    while (!reader.AtEnd()) {
      benchmark::DoNotOptimize(reader.ReadLine());
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  // The text is read whole in each iteration, so the bytes are its size times the iterations.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TextReaderInMemory)->Arg(100)->Arg(10000);

// Through the file layer, block by block, as HORAX.LIM and the lists are read.
void BM_TextReaderFile(benchmark::State& state) {
  std::string text = ListFileText(static_cast<int>(state.range(0)));
  FakeFileSystem files;
  files.SetFile("LIST.LST", text);
  for (auto _ : state) {
    // Open and Close are inside the timed loop, so the figure is for a whole use of the file, not
    // for the reading alone.
    FileHandle file = kNoFile;
    if (files.Open("LIST.LST", OpenMode::kReadOnly, &file) != kOk) {
      // SkipWithError marks the benchmark as failed but does not leave the loop; the break does
      // that.
      state.SkipWithError("open failed");
      break;
    }
    TextReader reader(files, file);
    std::size_t lines = 0;
    while (!reader.AtEnd()) {
      benchmark::DoNotOptimize(reader.ReadLine());
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
    (void)files.Close(file);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TextReaderFile)->Arg(100)->Arg(10000);

// ------------------------------------------------------- FormatAddress

const NodeAddress kAddresses[] = {
    {2, 5020, 100, 0}, {1, 234, 56, 0},    {65535, 65535, 65535, 65535},
    {4, 349, 1000, 0}, {3, 1, 2, 3},       {1, 100, 7, 12},
    {2, 463, 42, 0},   {4, 12345, 678, 9},
};

void BM_FormatAddress(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask 7 fits the eight entries of kAddresses. A table of another length needs another way
    // to wrap.
    benchmark::DoNotOptimize(FormatAddress(kAddresses[i++ & 7]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatAddress);

void BM_FormatAddressTo(benchmark::State& state) {
  // One buffer serves all iterations, unlike BM_FormatAddress, which gets a new result from each
  // call.
  char out[kMaxAddressText];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatAddressTo(kAddresses[i++ & 7], out));
    // Tells the compiler that memory may be read here, so that the characters stored in out count
    // as used.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatAddressTo);

// ------------------------------------------------------ EventLog::Line

// A "Compared" detail line, the most frequent line of a run, through the
// real clock (range 0) or a clock that stands still (range 1).
void BM_EventLogLine(benchmark::State& state) {
  DiscardFileSystem files;
  SystemClock system_clock;
  FixedClock fixed_clock;
  // The casts give both branches the type Clock&. The two clock classes are different types, and
  // without the casts the conditional would have no common one.
  Clock& clock = state.range(0) == 0 ? static_cast<Clock&>(system_clock)
                                     : static_cast<Clock&>(fixed_clock);
  state.SetLabel(state.range(0) == 0 ? "system clock" : "fixed clock");
  EventLog log(files, clock);
  (void)log.Open("HORAX.LOG");
  for (auto _ : state) {
    log.Line({"Compared ", "4:349/1000.0", " with mask ", "4:*/*.0",
              ". Result: ", "TRUE"});
  }
  // Closed before the counters are taken, so that bytes and writes made by Close are in them.
  log.Close();
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(files.written()));
  // Shows how far lines are gathered: 1,000 lines in 10 writes give 100. The lower bound of 1
  // keeps the division defined when nothing was written.
  state.counters["lines_per_write"] = benchmark::Counter(
      static_cast<double>(state.iterations()) /
      static_cast<double>(std::max<std::uint64_t>(files.writes(), 1)));
}
BENCHMARK(BM_EventLogLine)->Arg(0)->Arg(1);

// A log line into the in-memory file layer of the tests.
void BM_EventLogLineFakeFiles(benchmark::State& state) {
  FakeFileSystem files;
  FixedClock clock;
  EventLog log(files, clock);
  (void)log.Open("HORAX.LOG");
  std::uint64_t lines = 0;
  for (auto _ : state) {
    log.Line({"Serching ", "4:349/1000.0", " in ", "1:*/* 2:*/*",
              ". Result: ", "FALSE"});
    if (++lines % 100000 == 0) {
      // Keep the in-memory file from growing without end.
      state.PauseTiming();
      // The log must be closed before its file is replaced, so that nothing it still holds lands
      // in the emptied file, and opened again before the next Line.
      log.Close();
      files.SetFile("HORAX.LOG", "");
      (void)log.Open("HORAX.LOG");
      state.ResumeTiming();
    }
  }
  log.Close();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventLogLineFakeFiles);

}  // namespace
}  // namespace horax

BENCHMARK_MAIN();
