// Whole-run benchmark of horax-usage: wall time and peak memory of its text
// view, its tab-separated lines and its page on generated nodes of 20,000
// and 200,000 totals records and 50 limit rules, beside "horax STAT" on the
// same node; and on nodes of 200,000 records whose 50 rules are of other
// shapes: masks with "?", exclusions, addresses of many zones, group rules.
// Prints the figures, their ratios and the targets; a missed target is
// reported, never turned into a failure.
//
//   horax_usage_bench [--quick] [--runs N] [--max-records N] [--horax PATH]
//                     [--usage PATH] [--launcher PATH]
//   horax_usage_bench --lay DIR RECORDS [SHAPE]   lays one node in DIR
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


// ------------------------------------------------------------------- node

struct Address {
  // The generators below fill these by position, so the order of the fields must stay zone, net,
  // node, point; MakeTotals stores each as 16 bits.
  std::uint16_t zone, net, node, point;
};

// Record i: zones 1 to 4 in turn, 1,000 nodes to a net from net 100, and
// every tenth node with a point.
Address AddressOf(std::uint64_t i) {
  // Four records in a row share k and differ only in zone, so no address repeats at the sizes
  // measured. Record 39 has k = 9 and becomes 4:100/10.1; 200,000 records reach net 149.
  std::uint64_t k = i / 4;
  return Address{static_cast<std::uint16_t>(1 + i % 4),
                 static_cast<std::uint16_t>(100 + k / 1000),
                 static_cast<std::uint16_t>(1 + k % 1000),
                 static_cast<std::uint16_t>(k % 10 == 9 ? 1 : 0)};
}

// Stores the low byte first, whatever the byte order of the host: 0x1234 becomes 34 12. Bits above
// the low 16 are dropped, and the caller must have made out long enough.
void Put16(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// The low half goes first, so together with Put16 all four bytes run from lowest to highest.
void Put32(std::string& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

// Record i of a node of many zones: zones 1 to 100 in turn, 40 nets of
// each from net 1, nodes from 1.
Address ManyZonesAddressOf(std::uint64_t i) {
  // One k covers all 100 zones. Record 699 has k = 6 and becomes 100:7/1.2; at 200,000 records k
  // ends at 1999, which gives nodes 1 to 50 in each net.
  std::uint64_t k = i / 100;
  return Address{static_cast<std::uint16_t>(1 + i % 100),
                 static_cast<std::uint16_t>(1 + k % 40),
                 static_cast<std::uint16_t>(1 + k / 40),
                 static_cast<std::uint16_t>(k % 7 == 6 ? 2 : 0)};
}

std::string MakeTotals(std::uint64_t records,
                       Address (*address_of)(std::uint64_t) = AddressOf) {
  // Sized once for all 20-byte records, so the Put calls write in place and never grow the string;
  // 200,000 records take 4,000,000 bytes.
  std::string out(records * 20, '\0');
  for (std::uint64_t i = 0; i < records; ++i) {
    std::size_t at = i * 20;
    Address a = address_of(i);
    // The remainders spread the amounts without a random source, so each laying of a node gives
    // the same bytes. Record 100 gets 3700 in, 2300 out and a sum of 6000.
    std::uint32_t in = static_cast<std::uint32_t>(i * 37 % 5000);
    std::uint32_t outbound = static_cast<std::uint32_t>(i * 53 % 3000);
    Put16(out, at, a.zone);
    Put16(out, at + 2, a.net);
    Put16(out, at + 4, a.node);
    Put16(out, at + 6, a.point);
    Put32(out, at + 8, in);
    Put32(out, at + 12, outbound);
    // The third amount is the sum of the other two, which keeps every record consistent with
    // itself.
    Put32(out, at + 16, in + outbound);
  }
  return out;
}

constexpr char kControl[] =
    "; benchmark node\r\n"
    "ADDRESS 2:100/100.0\r\n"
    "LOG HORAX.LOG\r\n";

// 50 limit rules as a node writes them: a catch-all, rules for single nets
// and nodes, wildcard rules over zones and nets, exclusions, and ten group
// rules, between LIST, !LIST and PREFIX lines.
std::string MakeRules() {
  std::string rules = "; limits of the benchmark node\r\nLIST HORAX.LST\r\n";
  // Two helpers keep the count honest: line only adds text, for LIST and PREFIX lines, while rule
  // also counts. A limit added through line would escape the check for 50.
  auto line = [&](const std::string& text) { rules += text + "\r\n"; };
  int count = 0;
  auto rule = [&](const std::string& text) {
    line(text);
    ++count;
  };
  rule("LIMITALL ALL 7000");
  line("LIST OVER.LST");
  for (int net = 100; net < 120; ++net) {
    rule("LIMITIN " + std::to_string(1 + net % 4) + ":" + std::to_string(net) +
         "/* " + std::to_string(2000 + net));
  }
  line("!LIST FREQ.LST");
  line("PREFIX BUSY");
  rule("LIMITOUT 4:1?*/* !4:12*/* 2500");
  rule("LIMITALL 3:*/*1 3:*/*0 6000");
  rule("LIMITIN *.* !*.1 4800");
  rule("LIMITOUT 2:13*/*.* 2900");
  rule("LIMITALL 1:100/1 2:100/1 3:100/1 4:100/1 60");
  rule("LIMITIN 1:*/5* 4000");
  rule("LIMITALL 4:14?/* 7500");
  rule("LIMITOUT *:110/*.* 1000");
  rule("LIMITIN 1:100/*.* !1:100/1 900");
  line("LIST SLOW.LST");
  line("PREFIX LIMITED");
  for (int node = 1; node <= 10; ++node) {
    rule("LIMITALL 2:101/" + std::to_string(node * 7) + " 300");
  }
  line("LIST GROUPS.LST");
  line("PREFIX");
  rule("GROUPIN 1:*/* 100000");
  rule("GROUPOUT 2:10?/* 5000");
  rule("GROUPALL 3:*/*.* 99999999");
  rule("GROUPALL 4:12*/* !4:120/* 1000000");
  rule("GROUPIN 1:100/*.* 2:100/*.* 50000");
  rule("GROUPOUT *:111/* 200000");
  line("!LIST GROUPNEG.LST");
  rule("GROUPALL ALL 2000000000");
  rule("GROUPIN 3:13*/* 70000");
  rule("GROUPOUT 4:*/*.1 30000");
  rule("GROUPALL 2:14*/*.* 40000000");
  // The report speaks of 50 rules, so a change to the list that adds or drops one stops the
  // program here instead of measuring another load.
  if (count != 50) {
    std::fprintf(stderr, "horax_usage_bench: %d rules, not 50\n", count);
    std::exit(1);
  }
  return rules;
}

// 50 rules of one shape, between LIST, !LIST and PREFIX lines.
std::string FiftyRules(const std::vector<std::string>& rules) {
  // The callers build their lists with loops, so the number is checked here before any text is
  // made.
  if (rules.size() != 50) {
    std::fprintf(stderr, "horax_usage_bench: %zu rules, not 50\n",
                 rules.size());
    std::exit(1);
  }
  std::string text = "LIST HORAX.LST\r\n";
  for (std::size_t i = 0; i < rules.size(); ++i) {
    // The lines go in before the 21st and the 36th rule, so PREFIX BUSY stands above rules 21 to
    // 35 and the bare PREFIX above the rest.
    if (i == 20) text += "!LIST FREQ.LST\r\nPREFIX BUSY\r\n";
    if (i == 35) text += "LIST OVER.LST\r\nPREFIX\r\n";
    text += rules[i] + "\r\n";
  }
  return text;
}

// Masks with "?" in every field, and masks that are no address's shape and
// are compared as a whole text.
std::string QuestionRules() {
  std::vector<std::string> rules;
  // Five rules a turn over ten turns make the 50 that FiftyRules demands.
  for (int i = 0; i < 10; ++i) {
    rules.push_back("LIMITALL " + std::to_string(1 + i % 4) + ":1?" +
                    std::to_string(i) + "/* " + std::to_string(3000 + i));
    rules.push_back("LIMITIN *:10?/" + std::to_string(i) + "?? " +
                    std::to_string(2000 + i));
    rules.push_back("LIMITOUT ?:1?" "?/?" + std::to_string(i) + " " +
                    std::to_string(2500 + i));
    rules.push_back("LIMITALL " + std::to_string(1 + i % 4) + "?1" +
                    std::to_string(i % 5) + "*/* 6000");
    rules.push_back("GROUPALL *:1" + std::to_string(i) + "?/*.? " +
                    std::to_string(100000 + i));
  }
  return FiftyRules(rules);
}

// Each rule a region with holes in it: ten nets of a zone but one of
// them, nodes from 1 and points, about two rules to an address.
std::string ExclusionRules() {
  std::vector<std::string> rules;
  for (int i = 0; i < 50; ++i) {
    const std::string zone = std::to_string(1 + i % 4);
    // Zone and tens digit together repeat every 20 rules, so 50 rules cover each of the 20 regions
    // two or three times. The tens stay within 0 to 4 because the nets of AddressOf end at 149.
    const std::string tens = std::to_string(i / 4 % 5);
    std::string masks = zone + ":1" + tens + "?/*.* !" + zone + ":1" + tens +
                        std::to_string(i % 10) + "/*.* !" + zone + ":1" +
                        tens + "?/" + std::to_string(1 + i % 9) + "* !*.1";
    rules.push_back(std::string(i % 6 == 0 ? "LIMITIN " : "LIMITALL ") +
                    masks + " " + std::to_string(2000 + 97 * i));
  }
  return FiftyRules(rules);
}

// A rule for each of many zones, for a node of many zones.
std::string ZoneRules() {
  std::vector<std::string> rules;
  // These 45 rules and the five below make 50. Zones 46 to 100 get no limit rule of their own and
  // are left to the wide masks.
  for (int zone = 1; zone <= 45; ++zone) {
    rules.push_back((zone % 3 == 0 ? "LIMITIN " : "LIMITALL ") +
                    std::to_string(zone) + ":*/*.* " +
                    std::to_string(1000 + 100 * zone));
  }
  rules.push_back("LIMITALL ALL 7000");
  rules.push_back("LIMITOUT *:1/* *:2/* 3000");
  rules.push_back("GROUPALL 1:*/* 2:*/* 3:*/* 500000");
  rules.push_back("GROUPIN *:3?/*.* 900000");
  rules.push_back("GROUPOUT 100:*/* 99:*/* 50000");
  return FiftyRules(rules);
}

// Group rules only: each a region of a zone, some with holes, about two
// groups to an address, and one of every address.
std::string GroupRules() {
  std::vector<std::string> rules;
  const char* const kinds[] = {"GROUPIN", "GROUPOUT", "GROUPALL"};
  for (int i = 0; i < 49; ++i) {
    const std::string zone = std::to_string(1 + i % 4);
    std::string masks =
        zone + ":1" + std::to_string(i / 4 % 5) + "?/*.*";
    if (i % 3 == 0) masks += " !" + zone + ":1?" + std::to_string(i % 10) + "/*";
    rules.push_back(std::string(kinds[i % 3]) + " " + masks + " " +
                    std::to_string(100000 * (1 + i % 9)));
  }
  rules.push_back("GROUPALL ALL 2000000000");
  return FiftyRules(rules);
}

// A node: its addresses and its rules.
struct Shape {
  // Serves as the --lay argument, as the label in the table and as the key for Find.
  std::string name;
  Address (*address_of)(std::uint64_t);
  std::string (*rules)();
};

// The name "mixed" is also spelled out in main, as the default of --lay, as the one shape measured
// at both sizes and in the target lookups, so renaming it means changing those too.
const Shape kShapes[] = {
    {"mixed", AddressOf, MakeRules},
    {"?", AddressOf, QuestionRules},
    {"exclusions", AddressOf, ExclusionRules},
    {"many zones", ManyZonesAddressOf, ZoneRules},
    {"groups", AddressOf, GroupRules},
};

void LayNode(const std::string& dir, const std::string& totals,
             const std::string& rules) {
  // The benchmark lays every node in the same directory under the same names, so each call has to
  // write all the files a shape depends on.
  WriteFile(dir + "/HORAX.CTL", kControl);
  WriteFile(dir + "/HORAX.LIM", rules);
  WriteFile(dir + "/HORAX.DAT", totals);
  std::string entries;
  for (int i = 1; i <= 50; ++i) {
    entries += " 1:100/" + std::to_string(i) + ".0\r\n";
  }
  WriteFile(dir + "/OVER.LST", entries);
  WriteFile(dir + "/FREQ.LST", "All\r\n" + entries);
}

// ---------------------------------------------------------------- measure

double Median(std::vector<double> values) {
  // Sorts its own copy, as the argument comes by value. At least one value is needed, which main
  // ensures by keeping runs above zero. An even count averages the middle two: 4 and 6 give 5.
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
  std::string shape;
  std::string name;
  std::uint64_t records = 0;
  Sample median;
};

Series Measure(const std::string& shape, const std::string& name,
               const std::vector<std::string>& args, const std::string& dir,
               std::uint64_t records, int runs) {
  (void)RunProgram(args, dir);  // warm-up
  // The three figures are collected apart and each gets its own median, so a printed row may
  // combine values from different runs.
  std::vector<double> millis, cpu, peak;
  for (int i = 0; i < runs; ++i) {
    Sample s = RunProgram(args, dir);
    // A failing run is only reported; its figures still enter the medians.
    if (s.exit_code != 0) {
      std::fprintf(stderr, "horax_usage_bench: %s ended with %d\n",
                   name.c_str(), s.exit_code);
    }
    millis.push_back(s.millis);
    cpu.push_back(s.cpu_millis);
    peak.push_back(static_cast<double>(s.peak_kib));
  }
  Series series{shape, name, records, {}};
  series.median.millis = Median(millis);
  series.median.cpu_millis = Median(cpu);
  series.median.peak_kib = static_cast<long>(Median(peak));
  return series;
}

// The pointer leads into the vector, so it holds only until the vector grows; main calls this
// after the last measurement is stored. Null means that the combination was not measured.
const Series* Find(const std::vector<Series>& all, const std::string& shape,
                   const std::string& name, std::uint64_t records) {
  for (const Series& s : all) {
    if (s.shape == shape && s.name == name && s.records == records) return &s;
  }
  return nullptr;
}

void Target(const char* what, double ratio, double limit,
            const std::string& measured) {
  std::printf("  %-58s %6.2f  <= %.1f  %-6s (%s)\n", what, ratio, limit,
              ratio <= limit ? "met" : "MISSED", measured.c_str());
}

// Programs are resolved while the caller's directory is still the reference, since they are later
// run with the node's directory. With a null buffer realpath allocates the result, hence the free.
std::string Absolute(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) Die("cannot find " + path);
  std::string result = real;
  std::free(real);
  return result;
}

}  // namespace

const Shape* FindShape(const std::string& name) {
  for (const Shape& shape : kShapes) {
    if (shape.name == name) return &shape;
  }
  return nullptr;
}

int main(int argc, char** argv) {
  horax_bench::bench_name = "horax_usage_bench";
  std::string horax = HORAX_BINARY_PATH;
  std::string usage = HORAX_USAGE_PATH;
  // Zero stands for "not given"; the number is settled after all options are read, so --quick and
  // --runs may come in either order.
  int runs = 0;
  bool quick = false;
  std::uint64_t max_records = 200000;
  // With any other number of arguments --lay falls through to the option loop, which does not know
  // it and prints the usage.
  if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--lay") {
    const Shape* shape = FindShape(argc == 5 ? argv[4] : "mixed");
    if (shape == nullptr) {
      // argv[4] exists here: without a fifth argument the name is "mixed", which is always found.
      std::fprintf(stderr, "horax_usage_bench: no shape %s\n", argv[4]);
      return 2;
    }
    LayNode(argv[2],
            MakeTotals(std::strtoull(argv[3], nullptr, 10), shape->address_of),
            shape->rules());
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option that needs a value but comes last matches no branch and ends in the usage text.
    bool has_value = i + 1 < argc;
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--runs" && has_value) {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--max-records" && has_value) {
      max_records = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--horax" && has_value) {
      horax = argv[++i];
    } else if (arg == "--usage" && has_value) {
      usage = argv[++i];
    } else if (arg == "--launcher" && has_value) {
      launcher_path = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: horax_usage_bench [--quick] [--runs N] "
                   "[--max-records N] [--horax PATH] [--usage PATH] "
                   "[--launcher PATH]\n");
      return 2;
    }
  }
  horax = Absolute(horax);
  usage = Absolute(usage);
  launcher_path = Absolute(launcher_path);
  // atoi gives 0 for text that is no number, so such a value, like a negative one, also falls back
  // to 3 or 9 runs.
  if (runs <= 0) runs = quick ? 3 : 9;

  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") +
                    "/horax-usage-bench-XXXXXX";
  // mkdtemp replaces the six X in place, so from here on dir holds the real name.
  if (mkdtemp(dir.data()) == nullptr) Die("cannot make a directory");

  // The mixed node at both sizes, the other shapes at the larger.
  std::vector<Series> all;
  for (const Shape& shape : kShapes) {
    for (std::uint64_t records : {20000ull, 200000ull}) {
      if (records > max_records) continue;
      if (shape.name != "mixed" && records != 200000) continue;
      // One laying serves the four measurements that follow, so their figures refer to the same
      // node.
      LayNode(dir, MakeTotals(records, shape.address_of), shape.rules());
      std::fprintf(stderr, "measuring %s, %llu records\n", shape.name.c_str(),
                   static_cast<unsigned long long>(records));
      const std::string& n = shape.name;
      all.push_back(
          Measure(n, "horax STAT", {horax, "STAT"}, dir, records, runs));
      all.push_back(Measure(n, "text", {usage}, dir, records, runs));
      all.push_back(Measure(n, "--tsv", {usage, "--tsv"}, dir, records, runs));
      all.push_back(Measure(n, "--html", {usage, "--html", "PAGE.HTM"}, dir,
                            records, runs));
    }
  }
  // rmdir removes only an empty directory, so a file newly added to LayNode must be listed here as
  // well.
  for (const char* name : {"HORAX.CTL", "HORAX.LIM", "HORAX.DAT", "HORAX.STA",
                           "OVER.LST", "FREQ.LST", "PAGE.HTM"}) {
    unlink((dir + "/" + name).c_str());
  }
  rmdir(dir.c_str());

  std::printf(
      "\nhorax-usage against horax STAT on the same node (50 limit rules): "
      "median of %d runs after a warm-up\n\n",
      runs);
  std::printf("%-11s %-12s %10s %10s %10s %10s %8s\n", "node", "run",
              "records", "wall ms", "cpu ms", "peak KiB", "x STAT");
  for (const Series& s : all) {
    // Found for every row, because the loop above measures "horax STAT" for each shape and size it
    // takes; the label must match in both places.
    const Series* stat = Find(all, s.shape, "horax STAT", s.records);
    std::printf("%-11s %-12s %10llu %10.2f %10.2f %10ld %8.2f\n",
                s.shape.c_str(), s.name.c_str(),
                static_cast<unsigned long long>(s.records), s.median.millis,
                s.median.cpu_millis, s.median.peak_kib,
                s.median.millis / stat->median.millis);
  }
  std::printf("\nTargets\n");
  // The size limit applies to all shapes alike, so this one lookup answers for every pointer used
  // below, including the smaller mixed node.
  if (Find(all, "mixed", "text", 200000) == nullptr) {
    std::printf("  not measured: 200,000 records are above --max-records\n");
    return 0;
  }
  char measured[160];
  for (const Shape& shape : kShapes) {
    const Series* stat = Find(all, shape.name, "horax STAT", 200000);
    for (const char* run : {"text", "--html"}) {
      const Series* view = Find(all, shape.name, run, 200000);
      std::snprintf(measured, sizeof measured,
                    "%.1f ms against %.1f ms; cpu %.1f ms against %.1f ms",
                    view->median.millis, stat->median.millis,
                    view->median.cpu_millis, stat->median.cpu_millis);
      const std::string what = std::string(run == std::string("text")
                                               ? "text view"
                                               : "page") +
                               " / horax STAT, " + shape.name +
                               ", 200,000 records, wall time";
      // A ratio of exactly 2.0 still counts as met. The shared buffer can be refilled next turn
      // because Target receives a string made from it.
      Target(what.c_str(), view->median.millis / stat->median.millis, 2.0,
             measured);
    }
  }
  const Series* small = Find(all, "mixed", "--tsv", 20000);
  const Series* big = Find(all, "mixed", "--tsv", 200000);
  std::snprintf(measured, sizeof measured, "%ld KiB against %ld KiB",
                big->median.peak_kib, small->median.peak_kib);
  // Ten times the records may raise the peak by a tenth at most: 10,000 KiB on the small node
  // allows 11,000 KiB on the large one.
  Target("peak memory of --tsv, 200,000 / 20,000 records",
         static_cast<double>(big->median.peak_kib) /
             static_cast<double>(small->median.peak_kib),
         1.1, measured);
  return 0;
}
