// The horax-gate tool: strict arguments, the node's files read, one answer.
#include "gate/gate_tool.h"

#include <string_view>

#include "address/address.h"
#include "config/control_file.h"
#include "limits/list_reader.h"
#include "limits/rule_file.h"
#include "runtime/node_lock.h"
#include "runtime/tool_help.h"

namespace horax {
namespace {

constexpr std::string_view kUsage[] = {
    "Usage: horax-gate LIST [LIST ...] -- ADDRESS [ADDRESS ...]",
    "Tells whether one of the list files refuses one of the addresses, read",
    "as HORAX.CTL and HORAX.LIM of the current directory, the node",
    "directory, make them: a plain list refuses the addresses its entries",
    "select, a negated list those it does not allow; a missing list nobody.",
    "  LIST     a list file, named as in HORAX.LIM",
    "  ADDRESS  zone:net/node or zone:net/node.point",
    "Exit codes: 0 none refused, 1 refused (one line says which), 2 bad",
    "arguments or a file that cannot be read.",
};

int Refuse(Console& console, std::string_view complaint) {
  return RefuseArguments(console, complaint, kUsage, kGateFailed);
}

int CannotRead(Console& console, std::string_view name, DosError error) {
  IgnoreError(console.WriteLine("Cannot read " + std::string(name) +
                                " (error " + std::to_string(error) + ")."));
  return kGateFailed;
}

// What the gate reads: the own address and each list as what it refuses.
struct GateFiles {
  Settings settings;
  std::vector<ListFilter> filters;
};

// Reads HORAX.CTL, HORAX.LIM and the lists; the console line and exit code
// of a file that cannot be read, 0 when all could.
int ReadGateFiles(FileSystem& files, Console& console,
                  const std::vector<std::string>& lists, bool ended_lines_only,
                  GateFiles* read) {
  if (DosError e = LoadSettings(files, &read->settings); e != kOk) {
    return CannotRead(console, kControlFileName, e);
  }
  std::vector<ListForm> forms;
  if (DosError e = ReadListForms(files, lists, &forms); e != kOk) {
    return CannotRead(console, kRulesFileName, e);
  }
  read->filters.resize(lists.size());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (DosError e = ReadListFilter(files, lists[i], forms[i],
                                    read->settings.own_address,
                                    ended_lines_only, &read->filters[i]);
        e != kOk) {
      return CannotRead(console, lists[i], e);
    }
  }
  return kGateLetIn;
}

}  // namespace

int RunGateTool(const std::vector<std::string>& args,
                const Platform& platform) {
  Console& console = platform.console;
  if (IsHelpRequest(args)) {
    ShowUsage(console, kUsage);
    return kGateLetIn;
  }
  std::vector<std::string> lists;
  std::vector<std::string> address_texts;
  bool separated = false;
  for (const std::string& arg : args) {
    if (!separated && arg == "--") {
      separated = true;
    } else {
      (separated ? address_texts : lists).push_back(arg);
    }
  }
  if (!separated) return Refuse(console, "No -- between lists and addresses.");
  if (lists.empty()) return Refuse(console, "No LIST given.");
  if (address_texts.empty()) return Refuse(console, "No ADDRESS given.");
  for (const std::string& list : lists) {
    if (list.find_first_not_of(' ') == std::string::npos) {
      return Refuse(console, "Bad LIST: " + list);
    }
  }
  std::vector<NodeAddress> addresses(address_texts.size());
  for (std::size_t i = 0; i < address_texts.size(); ++i) {
    if (!ParseStrictAddress(address_texts[i], &addresses[i])) {
      return Refuse(console, "Bad ADDRESS: " + address_texts[i]);
    }
  }

  FileSystem& files = platform.files;
  const bool locked = TakeNodeLock(files, platform.clock,
                                   kGateLockWaitMillis) == NodeLockState::kHeld;
  GateFiles read;
  int failed = ReadGateFiles(files, console, lists, !locked, &read);
  if (locked) files.UnlockNode();
  if (failed != kGateLetIn) return failed;
  for (const NodeAddress& address : addresses) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (!ListRefuses(read.filters[i], address)) continue;
      IgnoreError(console.WriteLine(
          FormatAddress(address) +
          (read.filters[i].negated ? " is not allowed by " : " is on ") +
          lists[i]));
      return kGateRefused;
    }
  }
  return kGateLetIn;
}

}  // namespace horax
