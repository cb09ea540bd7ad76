// Whole-run benchmark of horax: wall time and peak memory of normal, STAT
// and RESET runs on generated node directories of 100 to 1,000,000 totals
// records, beside a floor (a program that only reads the same HORAX.DAT and
// writes as many bytes as horax wrote) and a program that only starts and
// exits. Prints the figures, their ratios and the targets; a missed target
// is reported, never turned into a failure.
//
//   horax_run_bench [--quick] [--max-records N] [--runs N]
//                   [--horax PATH] [--floor PATH] [--minimal PATH]
//                   [--launcher PATH]
//   horax_run_bench --lay DIR RECORDS   lays one node in DIR (for profiling)
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launched_run.h"

namespace {

using horax_bench::Die;
using horax_bench::RunProgram;
using horax_bench::Sample;
using horax_bench::WriteFile;
using horax_bench::launcher_path;

// ---------------------------------------------------------------- running


std::vector<std::string> FileNames(const std::string& dir) {
  // Collects the names before returning, so that a caller such as ClearDir can erase files without
  // changing a directory that is still being read. The order is whatever readdir gives.
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) Die("cannot list " + dir);
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  return names;
}

std::uint64_t FileSize(const std::string& path) {
  struct stat st;
  // A file that cannot be examined counts as 0 bytes instead of ending the benchmark.
  return stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size)
                                      : 0;
}

// Expects plain files only: unlink does not remove a directory, so a subdirectory ends the program
// through Die.
void ClearDir(const std::string& dir) {
  for (const std::string& name : FileNames(dir)) {
    if (unlink((dir + "/" + name).c_str()) != 0) Die("cannot erase " + name);
  }
}

// ------------------------------------------------------------------- node

constexpr const char* kInputs[] = {"HORAX.CTL", "HORAX.LIM", "T-HIST.$01",
                                   "HORAX.DAT"};
// The list files that the rules name; a RESET run finds them filled.
constexpr const char* kListFiles[] = {"HORAX.LST", "NEG.LST", "SLOW.LST",
                                      "GROUPS.LST", "GROUPNEG.LST"};

// The flag and log files named here are not in kInputs, so OutputBytes counts them as output of
// the run.
constexpr const char kControl[] =
    "; benchmark node\r\n"
    "ADDRESS 2:5020/100.0\r\n"
    "FLAG HORAX.FLG\r\n"
    "LOG HORAX.LOG\r\n";

// 17 address rules of the three kinds and 3 group rules, between LIST,
// !LIST and PREFIX lines. The group masks select about half, a third and
// a third of the records.
constexpr const char kRules[] =
    "; limits of the benchmark node\r\n"
    "LIST HORAX.LST\r\n"
    "LIMITIN 4:*/* 600\r\n"
    "LIMITOUT 1:*/* 2:*/* 600\r\n"
    "LIMITALL 4:*/*.* 36000\r\n"
    "LIMITIN 3:100/* !3:100/5 1800\r\n"
    "LIMITALL *:*/*.* !1:*/* 1000\r\n"
    "!LIST NEG.LST\r\n"
    "PREFIX BUSY\r\n"
    "LIMITIN 4:3?*/* 4:1?*/* 100\r\n"
    "LIMITOUT 4:*/*.0 100\r\n"
    "LIMITALL 2:5020/* 50\r\n"
    "LIMITIN 4:*/*1 4:*/*0 0\r\n"
    "LIMITALL ALL 7200\r\n"
    "LIST SLOW.LST\r\n"
    "PREFIX LIMITED\r\n"
    "LIMITIN 4:* 200\r\n"
    "LIMITOUT *.* 300\r\n"
    "LIMITALL 1:100/1 2:100/1 3:100/1 60\r\n"
    "LIMITIN !4:*/* 4:*/* 10\r\n"
    "LIMITALL 4:*/*.* !4:349/* 100\r\n"
    "LIMITIN 4:*/* $E10\r\n"
    "LIMITOUT 4:?*/?* 5\r\n"
    "LIST GROUPS.LST\r\n"
    "PREFIX\r\n"
    "GROUPIN 1:*/* 2:*/* 100000\r\n"
    "GROUPOUT *:1*/* !4:*/* 50\r\n"
    "!LIST GROUPNEG.LST\r\n"
    "GROUPALL 3:*/*.* 4:2*/* 99999999\r\n";

struct Address {
  std::uint16_t zone, net, node, point;
};

// Record i: zones 1 to 4 in turn, then 1,000 nodes to a net from net 100.
Address AddressOf(std::uint64_t i) {
  // Record 4005 has k = 1001 and so gets zone 2, net 101, node 2. The last of 1,000,000 records
  // gets zone 4, net 349, node 1000. The net fits its 16 bits up to 261,744,000 records.
  std::uint64_t k = i / 4;
  return Address{static_cast<std::uint16_t>(1 + i % 4),
                 static_cast<std::uint16_t>(100 + k / 1000),
                 static_cast<std::uint16_t>(1 + k % 1000), 0};
}

// Stores the low byte first whatever the host's byte order: 5020, which is 0x139C, becomes 9C 13.
// Bits above the sixteenth are dropped. The string must already reach past at + 1, since nothing
// is appended.
void Put16(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// The low half goes first, so that all four bytes run from lowest to highest: 700 becomes BC 02 00
// 00.
void Put32(std::string& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

// Takes eight bytes from at: zone, net, node and point, two bytes each.
void PutAddress(std::string& out, std::size_t at, const Address& a) {
  Put16(out, at, a.zone);
  Put16(out, at + 2, a.net);
  Put16(out, at + 4, a.node);
  Put16(out, at + 6, a.point);
}

// HORAX.DAT: 20-byte records, address, TimeIn, TimeOut, TotalTime.
std::string MakeTotals(std::uint64_t records) {
  // Sized and zeroed in one step, because the Put functions only overwrite. For 1,000,000 records
  // this is 20,000,000 bytes.
  std::string out(records * 20, '\0');
  for (std::uint64_t i = 0; i < records; ++i) {
    std::size_t at = i * 20;
    // Worked out from i alone, so each laying and each invocation has the same data. The product
    // is formed in 64 bits before the remainder. Record 200 gets 7400 % 5000 = 2400 in and 10600 %
    // 3000 = 1600 out, 4000 in total.
    std::uint32_t in = static_cast<std::uint32_t>(i * 37 % 5000);
    std::uint32_t outbound = static_cast<std::uint32_t>(i * 53 % 3000);
    PutAddress(out, at, AddressOf(i));
    Put32(out, at + 8, in);
    Put32(out, at + 12, outbound);
    Put32(out, at + 16, in + outbound);
  }
  return out;
}

// T-HIST.$01: the marker F1 00 and one 100-byte session record, an inbound
// session of 700 seconds with the address of the last totals record, so
// that the search for it reads the whole file.
std::string MakeHistory(std::uint64_t records) {
  // 2 bytes of marker and 100 of record. The fill supplies the second marker byte and each field
  // not set below.
  std::string out(102, '\0');
  out[0] = static_cast<char>(0xF1);
  // Needs at least one record, as 0 - 1 would wrap around. The --lay branch of main turns 0 away,
  // and the measured sizes start at 100.
  PutAddress(out, 2, AddressOf(records - 1));
  // The 2 in this offset and the next skips the marker; 12 and 26 count from the start of the
  // session record.
  Put32(out, 2 + 12, 700);
  Put16(out, 2 + 26, 1);
  return out;
}

// The contents of the two generated files, made once for each size. LayNode writes them out before
// each run, so the cost of generating them is not paid again. Both must be built for the same
// number of records.
struct Node {
  std::uint64_t records = 0;
  std::string totals;
  std::string history;
};

// Empties the directory and lays the node's files anew; with `with_lists`
// also list files full of entries, as a RESET run finds them.
void LayNode(const std::string& dir, const Node& node, bool with_lists) {
  // Clearing comes first: otherwise the log, lists or FLOOR.OUT of the run before would still be
  // there and be counted or added to.
  ClearDir(dir);
  WriteFile(dir + "/HORAX.CTL", kControl);
  WriteFile(dir + "/HORAX.LIM", kRules);
  WriteFile(dir + "/T-HIST.$01", node.history);
  WriteFile(dir + "/HORAX.DAT", node.totals);
  if (with_lists) {
    std::string entries;
    // Each list file gets the same 50 entries, 1:100/1.0 to 1:100/50.0.
    for (int i = 1; i <= 50; ++i) {
      entries += " 1:100/" + std::to_string(i) + ".0\r\n";
    }
    for (const char* name : kListFiles) WriteFile(dir + "/" + name, entries);
  }
}

// What a run left in the directory beyond its inputs: the log, the lists,
// the flag file or the report.
std::uint64_t OutputBytes(const std::string& dir) {
  std::uint64_t bytes = 0;
  // Goes by name alone. A file named in kInputs is left out even if the run changed it, and list
  // files laid for a RESET run count if they are still there afterwards.
  for (const std::string& name : FileNames(dir)) {
    bool input = false;
    for (const char* in : kInputs) input = input || name == in;
    if (!input) bytes += FileSize(dir + "/" + name);
  }
  return bytes;
}

// ---------------------------------------------------------------- measure

enum class Mode { kNormal, kStat, kReset };

const char* ModeName(Mode mode) {
  switch (mode) {
    case Mode::kNormal:
      return "normal";
    case Mode::kStat:
      return "STAT";
    case Mode::kReset:
      return "RESET";
  }
  // Not reached for the three modes; it gives the function a value on the path after the switch.
  return "";
}

struct Options {
  // The defaults come from macros set by the build. Options on the command line replace them, and
  // main then turns whichever is left into absolute paths.
  std::string horax = HORAX_BINARY_PATH;
  std::string floor = HORAX_FLOOR_PATH;
  std::string minimal = HORAX_MINIMAL_PATH;
  bool quick = false;
  int runs = 0;  // 0: by size
  std::uint64_t max_records = 1000000;
};

struct Figures {
  Mode mode = Mode::kNormal;
  std::uint64_t records = 0;
  int runs = 0;
  Sample horax;  // medians
  Sample floor;
  std::uint64_t bytes = 0;  // written by horax (and so by the floor)
  int failures = 0;         // horax runs that did not end with code 0
};

// Takes a copy because it sorts. An even count gives the mean of the middle two: 1, 2, 3, 10 give
// 2.5. The list must not be empty, which RunsFor ensures for Measure by returning at least 1.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Takes the median of each figure separately, so the result may combine values from different
// runs. The exit code is left at 0; failed runs are counted in Figures::failures.
Sample MedianSample(const std::vector<Sample>& samples) {
  std::vector<double> millis;
  std::vector<double> cpu;
  std::vector<double> peak;
  for (const Sample& s : samples) {
    millis.push_back(s.millis);
    cpu.push_back(s.cpu_millis);
    peak.push_back(static_cast<double>(s.peak_kib));
  }
  Sample median;
  median.millis = Median(millis);
  median.cpu_millis = Median(cpu);
  // The cast drops a half: 1000 and 1001 KiB give 1000.
  median.peak_kib = static_cast<long>(Median(peak));
  return median;
}

// A positive --runs wins; 0 or a negative number falls back to the size of the node. The default
// counts are odd, except none is needed to average two middle runs.
int RunsFor(const Options& options, std::uint64_t records) {
  if (options.runs > 0) return options.runs;
  if (records <= 1000) return options.quick ? 7 : 31;
  if (records <= 100000) return options.quick ? 3 : 7;
  return options.quick ? 1 : 5;
}

// The first element is the program itself, which the launcher starts and also passes on as its
// argv[0].
std::vector<std::string> HoraxArgs(const Options& options, Mode mode) {
  switch (mode) {
    case Mode::kNormal:
      return {options.horax};
    case Mode::kStat:
      return {options.horax, "STAT"};
    case Mode::kReset:
      return {options.horax, "RESET"};
  }
  return {};
}

std::vector<std::string> FloorArgs(const Options& options, Mode mode,
                                   std::uint64_t bytes) {
  // The steps run in the order given here, so the write comes last, as decimal text that the floor
  // program turns back into a number.
  std::vector<std::string> args = {options.floor};
  if (mode == Mode::kReset) {
    // RESET reads no totals: it erases them and the lists.
    args.insert(args.end(), {"--erase", "HORAX.DAT"});
    // A name that is missing makes the floor program exit with 1, and Measure then stops. The list
    // files must therefore be laid for the floor's runs too.
    for (const char* name : kListFiles) {
      args.insert(args.end(), {"--erase", name});
    }
  } else {
    args.insert(args.end(), {"--read", "HORAX.DAT"});
  }
  args.insert(args.end(), {"--write", "FLOOR.OUT", std::to_string(bytes)});
  return args;
}

// One warm-up of each, then horax and its floor in turn on a freshly laid
// node, so that the log never grows from run to run.
Figures Measure(const Options& options, const std::string& dir,
                const Node& node, Mode mode, std::vector<Sample>* minimal) {
  Figures figures;
  figures.mode = mode;
  figures.records = node.records;
  figures.runs = RunsFor(options, node.records);
  // Only a RESET run gets filled list files; horax and the floor start from the same directory.
  bool lists = mode == Mode::kReset;

  LayNode(dir, node, lists);
  (void)RunProgram(HoraxArgs(options, mode), dir);
  // The warm-up also sets the floor's task: its output is measured here, before the next LayNode
  // erases it, and the same byte count is used for each floor run in this series.
  figures.bytes = OutputBytes(dir);
  std::vector<std::string> floor_args = FloorArgs(options, mode, figures.bytes);
  LayNode(dir, node, lists);
  (void)RunProgram(floor_args, dir);
  if (minimal != nullptr) (void)RunProgram({options.minimal}, dir);

  std::vector<Sample> horax;
  std::vector<Sample> floor;
  // Horax and floor runs alternate so that a change in the machine's load falls on both and
  // disturbs their ratio less than two separate series would.
  for (int i = 0; i < figures.runs; ++i) {
    LayNode(dir, node, lists);
    Sample h = RunProgram(HoraxArgs(options, mode), dir);
    // A failed horax run still goes into the medians; the count makes the report mark its row. A
    // failed floor run ends the benchmark instead, since there would be nothing to compare with.
    if (h.exit_code != 0) ++figures.failures;
    horax.push_back(h);
    LayNode(dir, node, lists);
    Sample f = RunProgram(floor_args, dir);
    if (f.exit_code != 0) Die("the floor program failed");
    floor.push_back(f);
    // Timed within the same loop, so that the start-up ratio compares runs made under like
    // conditions.
    if (minimal != nullptr) minimal->push_back(RunProgram({options.minimal}, dir));
  }
  figures.horax = MedianSample(horax);
  figures.floor = MedianSample(floor);
  return figures;
}

// ----------------------------------------------------------------- report

std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three, but not at the
    // front: 1234567 becomes 1,234,567 and 100 stays as it is.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Returns null when that size was not measured, as when --max-records left it out. The pointer
// leads into the vector, so it holds while the vector is unchanged.
const Figures* Find(const std::vector<Figures>& all, Mode mode,
                    std::uint64_t records) {
  for (const Figures& f : all) {
    if (f.mode == mode && f.records == records) return &f;
  }
  return nullptr;
}

void PrintTarget(const char* what, const char* measured, double ratio,
                 double limit, bool present) {
  // Returns before measured or ratio is used, so callers may pass an unfilled buffer and a ratio
  // of 0 for a target without figures.
  if (!present) {
    std::printf("  %-54s %6s  <= %.1f  not measured\n", what, "-", limit);
    return;
  }
  // The limit itself counts as met. The comparison uses the full ratio and the output two
  // decimals, so 1.504 against 1.5 prints as 1.50 and MISSED.
  std::printf("  %-54s %6.2f  <= %.1f  %-6s (%s)\n", what, ratio, limit,
              ratio <= limit ? "met" : "MISSED", measured);
}

void PrintReport(const std::vector<Figures>& all, const Sample& minimal,
                 int minimal_runs, double load_before, double load_after) {
  std::printf(
      "\nWhole runs: median of the runs after one warm-up. Wall time is what "
      "the targets\nmeasure; cpu time (user + system of the process) shows "
      "what waiting for a\nbusy machine added to it.\n");
  std::printf("minimal program (starts and exits): %.3f ms wall, %.3f ms cpu, "
              "%ld KiB (%d runs)\n",
              minimal.millis, minimal.cpu_millis, minimal.peak_kib,
              minimal_runs);
  // The higher of the two loads is held against the number of processors online: with 4 of them, a
  // load of 4.5 adds the note.
  std::printf("load average %.2f before, %.2f after%s\n\n", load_before,
              load_after,
              std::max(load_before, load_after) >
                      static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN))
                  ? ": the machine was busy, wall figures of short runs are "
                    "inflated"
                  : "");
  std::printf("%-7s %10s %5s %10s %10s %7s %9s %10s %10s %7s %9s\n", "run",
              "records", "runs", "horax ms", "floor ms", "x floor",
              "x minimal", "horax cpu", "floor cpu", "x floor", "x minimal");
  for (const Figures& f : all) {
    std::printf(
        "%-7s %10s %5d %10.3f %10.3f %7.2f %9.2f %10.3f %10.3f %7.2f %9.2f%s\n",
        ModeName(f.mode), Grouped(f.records).c_str(), f.runs, f.horax.millis,
        f.floor.millis, f.horax.millis / f.floor.millis,
        f.horax.millis / minimal.millis, f.horax.cpu_millis,
        f.floor.cpu_millis, f.horax.cpu_millis / f.floor.cpu_millis,
        f.horax.cpu_millis / minimal.cpu_millis,
        f.failures > 0 ? "  (horax failed!)" : "");
  }
  std::printf("\n%-7s %10s %10s %10s %16s\n", "run", "records", "horax KiB",
              "floor KiB", "bytes written");
  for (const Figures& f : all) {
    std::printf("%-7s %10s %10ld %10ld %16s\n", ModeName(f.mode),
                Grouped(f.records).c_str(), f.horax.peak_kib, f.floor.peak_kib,
                Grouped(f.bytes).c_str());
  }

  std::printf("\nPeak memory, 1,000 against 1,000,000 records\n");
  for (Mode mode : {Mode::kNormal, Mode::kStat, Mode::kReset}) {
    const Figures* small = Find(all, mode, 1000);
    const Figures* big = Find(all, mode, 1000000);
    // A mode is listed only if both sizes were measured, so a --max-records below 1,000,000 leaves
    // this table empty.
    if (small == nullptr || big == nullptr) continue;
    std::printf("  %-7s %8ld KiB  %8ld KiB  ratio %.2f\n", ModeName(mode),
                small->horax.peak_kib, big->horax.peak_kib,
                static_cast<double>(big->horax.peak_kib) /
                    static_cast<double>(small->horax.peak_kib));
  }

  std::printf("\nTargets (wall-time and memory ratios of this run)\n");
  // One buffer serves all the targets. It is filled anew before each target that has figures and
  // is not read for the others.
  char measured[128];
  // Uses the 100-record normal run because that is the series in which main has the minimal
  // program timed in turn.
  const Figures* startup = Find(all, Mode::kNormal, 100);
  if (startup != nullptr) {
    std::snprintf(measured, sizeof measured,
                  "%.3f ms against %.3f ms; cpu ratio %.2f",
                  startup->horax.millis, minimal.millis,
                  startup->horax.cpu_millis / minimal.cpu_millis);
  }
  PrintTarget("normal run, 100 records / minimal program", measured,
              startup ? startup->horax.millis / minimal.millis : 0, 1.5,
              startup != nullptr);
  // RESET is left out here: its floor erases the totals instead of reading them, and it has no
  // wall-time target.
  for (Mode mode : {Mode::kNormal, Mode::kStat}) {
    const Figures* f = Find(all, mode, 1000000);
    std::string what = std::string(mode == Mode::kNormal
                                       ? "normal run"
                                       : "STAT") +
                       ", 1,000,000 records / floor";
    if (f != nullptr) {
      std::snprintf(measured, sizeof measured,
                    "%.1f ms against %.1f ms; cpu ratio %.2f", f->horax.millis,
                    f->floor.millis, f->horax.cpu_millis / f->floor.cpu_millis);
    }
    PrintTarget(what.c_str(), measured,
                f ? f->horax.millis / f->floor.millis : 0, 1.5, f != nullptr);
  }
  for (Mode mode : {Mode::kNormal, Mode::kStat, Mode::kReset}) {
    const Figures* small = Find(all, mode, 1000);
    const Figures* big = Find(all, mode, 1000000);
    std::string what = std::string("peak memory of ") + ModeName(mode) +
                       ", 1,000,000 / 1,000 records";
    if (small != nullptr && big != nullptr) {
      std::snprintf(measured, sizeof measured, "%ld KiB against %ld KiB",
                    big->horax.peak_kib, small->horax.peak_kib);
    }
    // The smaller node is the divisor: 2,100 KiB against 2,000 KiB gives 1.05, within the limit of
    // 1.1.
    PrintTarget(what.c_str(), measured,
                small && big ? static_cast<double>(big->horax.peak_kib) /
                                   static_cast<double>(small->horax.peak_kib)
                             : 0,
                1.1, small != nullptr && big != nullptr);
  }
}

// Needed because the launcher starts each program inside the node directory, where a relative path
// would lead elsewhere. It also stops the benchmark before any run if a program does not exist.
std::string Absolute(const std::string& path) {
  // With a null second argument realpath allocates the result itself, so it is copied and then
  // freed.
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) Die("cannot find " + path);
  std::string result = real;
  std::free(real);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  horax_bench::bench_name = "horax_run_bench";
  Options options;
  // Recognised only as the whole command line, with exactly two values. Mixed with other options,
  // --lay falls through to the usage message.
  if (argc == 4 && std::string(argv[1]) == "--lay") {
    Node node;
    node.records = std::strtoull(argv[3], nullptr, 10);
    // strtoull also gives 0 for text that is not a number, so this catches both; MakeHistory needs
    // a last record.
    if (node.records == 0) return 2;
    node.totals = MakeTotals(node.records);
    node.history = MakeHistory(node.records);
    // DIR must already exist, and LayNode erases the files in it before writing the new ones.
    LayNode(argv[2], node, /*with_lists=*/false);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option given last without its value matches none of the branches that need one and ends
    // in the usage message.
    bool has_value = i + 1 < argc;
    if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--max-records" && has_value) {
      options.max_records = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--runs" && has_value) {
      options.runs = std::atoi(argv[++i]);
    } else if (arg == "--horax" && has_value) {
      options.horax = argv[++i];
    } else if (arg == "--floor" && has_value) {
      options.floor = argv[++i];
    } else if (arg == "--minimal" && has_value) {
      options.minimal = argv[++i];
    } else if (arg == "--launcher" && has_value) {
      launcher_path = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: horax_run_bench [--quick] [--max-records N] "
                   "[--runs N] [--horax PATH] [--floor PATH] [--minimal PATH] "
                   "[--launcher PATH]\n");
      return 2;
    }
  }
  options.horax = Absolute(options.horax);
  options.floor = Absolute(options.floor);
  options.minimal = Absolute(options.minimal);
  launcher_path = Absolute(launcher_path);

  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR is treated like an unset one.
  std::string base = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") +
                     "/horax-bench-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and dir can
  // be built only after this call.
  if (mkdtemp(base.data()) == nullptr) Die("cannot make a temporary directory");
  std::string dir = base + "/node";
  if (mkdir(dir.c_str(), 0777) != 0) Die("cannot make " + dir);

  // Stays 0 if getloadavg cannot supply a figure.
  double load_before = 0;
  double load_after = 0;
  (void)getloadavg(&load_before, 1);
  std::vector<Figures> all;
  std::vector<Sample> minimal;
  for (std::uint64_t records : {100ull, 1000ull, 100000ull, 1000000ull}) {
    // A limit below 100 skips every size; the report then has no rows and its targets read "not
    // measured".
    if (records > options.max_records) continue;
    Node node;
    node.records = records;
    node.totals = MakeTotals(records);
    node.history = MakeHistory(records);
    for (Mode mode : {Mode::kNormal, Mode::kStat, Mode::kReset}) {
      std::fprintf(stderr, "measuring %s run, %s records\n", ModeName(mode),
                   Grouped(records).c_str());
      // The start-up figure and the minimal program are timed in turn.
      bool startup = records == 100 && mode == Mode::kNormal;
      // The vector is passed for one series only, so the number of minimal runs equals the number
      // of runs in that series.
      all.push_back(Measure(options, dir, node, mode,
                            startup ? &minimal : nullptr));
    }
  }
  // rmdir removes only an empty directory, so the files go first, then the node directory, then
  // the one around it.
  ClearDir(dir);
  rmdir(dir.c_str());
  rmdir(base.c_str());

  // Happens when --max-records is below 100. The report divides by the minimal figures and Median
  // needs at least one value, so the list must not stay empty.
  if (minimal.empty()) {
    // No start-up series was run: time the minimal program alone.
    for (int i = 0; i < 31; ++i) minimal.push_back(RunProgram({options.minimal}, "/"));
  }
  (void)getloadavg(&load_after, 1);
  PrintReport(all, MedianSample(minimal), static_cast<int>(minimal.size()),
              load_before, load_after);
  return 0;
}
