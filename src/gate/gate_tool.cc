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
    "  LIST     a list file of a LIST or !LIST line of HORAX.LIM, by any name",
    "           of that file",
    "  ADDRESS  zone:net/node or zone:net/node.point",
    "Exit codes: 0 none refused, 1 refused (the last line says which), 2 bad",
    "arguments, a file that cannot be read, or a LIST that HORAX.LIM does not",
    "name (a line for each; the lists it names still refuse with 1).",
};

int Refuse(Console& console, std::string_view complaint) {
  return RefuseArguments(console, complaint, kUsage, kGateFailed);
}

// What the gate read: the own address and each list HORAX.LIM names as
// what it refuses; the line of a file that could not be read.
struct GateFiles {
  Settings settings;
  std::vector<ListForm> forms;      // of every list asked about
  std::vector<ListFilter> filters;  // of those HORAX.LIM names
  std::string failure;              // empty when every file could be read
};

// Reads HORAX.CTL, HORAX.LIM and the lists HORAX.LIM names; stops at the
// first file that cannot be read, told in `failure` with the system's
// words, taken at once.
GateFiles ReadGateFiles(FileSystem& files,
                        const std::vector<std::string>& lists,
                        bool ended_lines_only) {
  GateFiles read;
  auto cannot_read = [&](std::string_view name, DosError error) {
    read.failure = "Cannot read " + std::string(name) + ": " +
                   files.ErrorText(error) + ".";
    return read;
  };
  if (DosError e = LoadSettings(files, &read.settings); e != kOk) {
    return cannot_read(kControlFileName, e);
  }
  if (DosError e = ReadListForms(files, lists, &read.forms); e != kOk) {
    read.forms.clear();
    return cannot_read(kRulesFileName, e);
  }
  read.filters.resize(lists.size());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (!read.forms[i].named) continue;
    if (DosError e = ReadListFilter(files, lists[i], read.forms[i],
                                    read.settings.own_address, ended_lines_only,
                                    &read.filters[i]);
        e != kOk) {
      return cannot_read(lists[i], e);
    }
  }
  return read;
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
  GateFiles read = ReadGateFiles(files, lists, !locked);
  if (locked) files.UnlockNode();
  // A list HORAX.LIM does not name is not read as anything: nothing tells
  // whether it is negated, and read as plain a negated list would let in
  // whom it refuses. The operator hears of it at every login; the lists
  // that HORAX.LIM names refuse all the same.
  bool unnamed = false;
  for (std::size_t i = 0; i < read.forms.size(); ++i) {
    if (read.forms[i].named) continue;
    unnamed = true;
    IgnoreError(console.WriteLine(
        lists[i] +
        " is no list of HORAX.LIM (no LIST or !LIST line names it): it is not "
        "read."));
  }
  if (!read.failure.empty()) {
    IgnoreError(console.WriteLine(read.failure));
    return kGateFailed;
  }
  for (const NodeAddress& address : addresses) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (!read.forms[i].named || !ListRefuses(read.filters[i], address)) {
        continue;
      }
      IgnoreError(console.WriteLine(
          FormatAddress(address) +
          (read.filters[i].negated ? " is not allowed by " : " is on ") +
          lists[i]));
      return kGateRefused;
    }
  }
  return unnamed ? kGateFailed : kGateLetIn;
}

}  // namespace horax
