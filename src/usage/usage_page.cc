// Gathering the page's input from the node and writing the page.
#include "usage/usage_page.h"

#include "accounting/statistics_report.h"
#include "config/control_file.h"
#include "limits/rule_file.h"
#include "platform/dos_name.h"
#include "platform/native_file_system.h"
#include "platform/whole_file.h"
#include "usage/html_page.h"

namespace horax {

bool IsNodeFile(FileSystem& files, const UsageNode& node,
                std::string_view name) {
  const FileIdentity page = IdentityOf(files, name);
  std::vector<std::string_view> names = {
      kControlFileName,       kRulesFileName,          kTotalsFileName,
      kStatisticsFileName,    kNodeLockFileName,       node.settings.log_file,
      node.settings.flag_file};
  for (const std::string& list : node.rules.lists) names.push_back(list);
  for (std::string_view n : names) {
    if (!NormalizeDosName(n).empty() && IdentityOf(files, n) == page) {
      return true;
    }
  }
  return false;
}

PageResult WriteUsagePage(FileSystem& files, Clock& clock,
                          const std::string& name, const UsageNode& node,
                          const ListEntries& entries, const UsageView& view,
                          const Selection& selection) {
  PageResult result;
  result.findings = view.findings;
  if (IsNodeFile(files, node, name)) {
    result.error = kAccessDenied;
    result.message = "The page is not written to " + name +
                     ", which is a file of the node: name another file.";
    return result;
  }
  DateTime made = clock.Now();
  PageInput input{node, entries, view, selection, made, {}, {}, {}};
  input.period = FindPeriodStart(files, node.settings.log_file);
  if (input.period.error != kOk) {
    result.findings.push_back(
        {node.settings.log_file, 0, Severity::kWarning,
         "cannot be read (" + files.ErrorText(input.period.error) +
             "): when the period began is not known"});
  }
  input.reports = ReadKeptReports(files, made, &result.findings);
  input.findings = result.findings;
  // The page's directory may be written by others (a web server's): its
  // temporary gets a name of its own, so that two runs never share one and
  // nothing planted there is written through. The page goes into it as it
  // is made, and is not waited for on the disk: the next run makes it anew.
  WholeFileWriter page(files);
  result.error = page.Begin(name, WholeFileMode::kReplace,
                            TemporaryName::kUnique, WholeFileFlush::kNone);
  if (result.error == kOk) {
    result.error = MakeUsagePage(
        input, [&](std::string_view piece) { return page.Write(piece); });
  }
  if (result.error == kOk) result.error = page.Commit();
  result.message = result.error == kOk
                       ? "Page written to " + name + "."
                       : "The page cannot be written to " + name + ": " +
                             files.ErrorText(result.error) + ".";
  return result;
}

}  // namespace horax
