// The horax-usage tool: its command line, the node lock held while the
// node's files are read and only then, the view, the exit code.
#include "usage/usage_tool.h"

#include <string_view>

#include "platform/dos_name.h"
#include "runtime/node_lock.h"
#include "runtime/run_context.h"
#include "runtime/tool_help.h"
#include "usage/html_page.h"
#include "usage/selection.h"
#include "usage/text_view.h"
#include "usage/tsv_view.h"
#include "usage/usage_node.h"
#include "usage/usage_page.h"
#include "usage/usage_view.h"

namespace horax {
namespace {

constexpr std::string_view kUsage[] = {
    "Usage: horax-usage [--tsv | --html FILE] [ADDRESS|MASK ...]",
    "Shows, for every address of HORAX.DAT, each limit rule of HORAX.LIM that",
    "selects it: the counter the rule compares, its limit, the time left",
    "before the rule fires and whether the rule's entry is on its list",
    "already; and each group rule's sum with the addresses that make it. The",
    "least time left comes first.",
    "  ADDRESS    zone:net/node[.point]: this address, even without a record",
    "  MASK       the records these masks select, read as the masks of a rule",
    "             and completed from ADDRESS of HORAX.CTL",
    "  --tsv      tab-separated lines with a header line, seconds only",
    "  --html F   a page for a web browser, written to the file F",
    "Exit codes: 0 shown, 1 shown with warnings about the node's files, 2 not",
    "shown (the node lock, the output or the page failed), 4 bad command line.",
};

enum class Mode { kText, kTsv, kHtml };

int Refuse(Console& console, std::string_view complaint) {
  return RefuseArguments(console, complaint, kUsage, kUsageBadCommandLine);
}

int ExitCodeOf(const std::vector<Finding>& findings) {
  return Gravest(findings) == Severity::kNote ? kUsageShown : kUsageWarnings;
}

}  // namespace

int RunUsageTool(const std::vector<std::string>& args,
                 const Platform& platform) {
  Console& console = platform.console;
  FileSystem& files = platform.files;
  if (IsHelpRequest(args)) {
    ShowUsage(console, kUsage);
    return kUsageShown;
  }
  Mode mode = Mode::kText;
  std::string page;
  std::vector<std::string> selectors;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--tsv" || arg == "--html") {
      if (mode != Mode::kText) {
        return Refuse(console, "--tsv and --html go one at a time.");
      }
      mode = arg == "--tsv" ? Mode::kTsv : Mode::kHtml;
      if (mode == Mode::kHtml) {
        if (i + 1 == args.size())
          return Refuse(console, "--html takes a FILE.");
        page = args[++i];
        if (NormalizeDosName(page).empty()) {
          return Refuse(console, "--html takes a FILE.");
        }
        if (page.size() > kMaxDosName) {
          return Refuse(console,
                        "The FILE of --html may have at most 79 characters, "
                        "as every name HORAX uses: " +
                            page);
        }
      }
    } else if (arg.starts_with("-")) {
      return Refuse(console, "Unknown option: " + arg);
    } else {
      selectors.push_back(arg);
    }
  }

  RunContext run(platform);
  if (Outcome o = WaitForNodeLock(run); o.ends()) return kUsageFailed;
  // HORAX.DAT is copied to a temporary file: the text and the page keep
  // only what they show of it.
  UsageNode node = ReadUsageNode(files, true);
  // What follows reads the copy alone: printing to a reader that is slow,
  // or gone, keeps no run of horax waiting.
  files.UnlockNode();

  Selection selection = SelectionOf(selectors, node.settings.own_address);
  ListEntries entries(node.rules, node.lists);
  int exit_code = kUsageShown;
  if (mode == Mode::kTsv) {
    std::vector<Finding> findings;
    DosError e = PrintTsv(console, files, node, entries, selection, &findings);
    exit_code = e != kOk ? kUsageFailed : ExitCodeOf(findings);
  } else {
    // The text names a few of each group's addresses, the page many; the
    // page draws only the addresses with the least time left, in order.
    UsageView view =
        mode == Mode::kText
            ? MakeUsageView(files, node, entries, selection, kTextGroupMembers)
            : MakeUsageView(files, node, entries, selection,
                            kMaxPageAddresses, kMaxPageAddresses);
    if (mode == Mode::kText) {
      DosError e = PrintTextView(console, node, entries, view);
      exit_code = e != kOk ? kUsageFailed : ExitCodeOf(view.findings);
    } else {
      PageResult written = WriteUsagePage(files, platform.clock, page, node,
                                          entries, view, selection);
      exit_code =
          written.error != kOk ? kUsageFailed : ExitCodeOf(written.findings);
      IgnoreError(console.WriteLine(written.message));
    }
  }
  DropSnapshot(files, node.totals);
  return exit_code;
}

}  // namespace horax
