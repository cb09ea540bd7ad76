// Reading the node's files for the usage view.
#include "usage/usage_node.h"

#include "platform/dos_name.h"
#include "text/number.h"

namespace horax {

// Gathers the node's state in a fixed order: the settings give the address that completes the
// rules' masks, the rules name the lists to read, and the totals are copied last. A file that
// cannot be read does not end the work; it adds a warning to node.findings, and the caller gets a
// node with whatever could be read. The findings therefore stand in the order control file, rules,
// lists, totals.
UsageNode ReadUsageNode(FileSystem& files, bool totals_to_temporary_file) {
  UsageNode node;
  if (DosError e = LoadSettings(files, &node.settings); e != kOk) {
    node.findings.push_back(
        {std::string(kControlFileName), 0, Severity::kWarning,
         (e == kFileNotFound ? std::string("missing")
                             : "cannot be read (" + files.ErrorText(e) + ")") +
             ": masks are completed from the address " +
             FormatAddress(node.settings.own_address) +
             ", and runs of horax stop with exit code 1"});
  }
  node.rules = ReadUsageRules(files, node.settings.own_address);
  node.findings.insert(node.findings.end(), node.rules.findings.begin(),
                       node.rules.findings.end());
  node.lists = ReadListFiles(files, node.rules);
  for (const ListFile& list : node.lists) {
    // Tested before list.error, so that a list without a name gets this one finding and not a read
    // error as well.
    if (NormalizeDosName(list.name).empty()) {
      node.findings.push_back(
          {std::string(kRulesFileName), 0, Severity::kWarning,
           "rules write to a list without a name (a LIST line without one): "
           "a run of horax in which one of them fires ends with exit code 1"});
      continue;
    }
    if (list.error == kOk) continue;
    node.findings.push_back(
        {list.name, 0, Severity::kWarning,
         "cannot be read (" + list.error_text +
             "): whether an entry is on it is not known (shown as ?)"});
  }
  node.totals = TakeSnapshot(files, totals_to_temporary_file);
  const TotalsSnapshot& totals = node.totals;
  if (totals.error != kOk) {
    node.findings.push_back(
        {std::string(kTotalsFileName), 0, Severity::kWarning,
         "cannot be read (" + files.ErrorText(totals.error) + "): " +
             (totals.records() == 0
                  ? std::string("no address is shown")
                  : "only its first " + Decimal(totals.records()) +
                        " records are shown")});
  }
  // Independent of the error above, so both findings can appear. A copy of 50 bytes holds two
  // records of 20 and a fragment of 10.
  if (totals.fragment() != 0) {
    node.findings.push_back(
        {std::string(kTotalsFileName), 0, Severity::kWarning,
         "its last " + Decimal(totals.fragment()) +
             " bytes are no whole record (a record has 20): HORAX passes them "
             "over, and its next new address is written over them"});
  }
  return node;
}

}  // namespace horax
