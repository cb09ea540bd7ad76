// The reset of an accounting period.
#include "limits/reset.h"

#include "accounting/totals_record.h"
#include "limits/list_file.h"
#include "limits/rule_file.h"
#include "runtime/failure_report.h"
#include "runtime/file_probe.h"
#include "text/text_file.h"

namespace horax {

void DeleteFileLogged(RunContext& run, std::string_view name) {
  if (run.files.Erase(name) == kOk) run.log.Line({"File ", name, " deleted."});
}

Outcome ResetLimits(RunContext& run) {
  run.log.Line("Reseting limits...");
  ScopedFile file(run.files);
  if (run.files.Open(kRulesFileName, OpenMode::kReadOnly, file.out()) == kOk) {
    TextReader reader(run.files, file.get());  // read errors ignored
    RuleLine rule;
    while (!reader.AtEnd()) {
      if (!PrepareRuleLine(reader.ReadLine(), &rule)) continue;
      if (rule.keyword == "LIST" || rule.keyword == "!LIST") {
        DeleteFileLogged(run, rule.argument);
      }
    }
    IgnoreError(file.Close());
  }
  if (ProbeFile(run, kTotalsFileName)) DeleteFileLogged(run, kTotalsFileName);
  return RecreateNegatedLists(run);
}

Outcome RecreateNegatedLists(RunContext& run) {
  auto check = [&](DosError error) {
    return StopOnFileError(run, error, kRecreateNegatedListsLocation);
  };
  ScopedFile file(run.files);
  DosError error =
      run.files.Open(kRulesFileName, OpenMode::kReadOnly, file.out());
  if (Outcome o = check(error); o.ends()) return o;
  TextReader reader(run.files, file.get());
  RuleLine rule;
  while (!reader.AtEnd()) {
    std::string line = reader.ReadLine();
    if (Outcome o = check(reader.error()); o.ends()) return o;
    if (!PrepareRuleLine(line, &rule) || rule.keyword != "!LIST") continue;
    if (Outcome o = CreateNegatedList(run, rule.argument,
                                      FailureHandling::kImmediateCheck);
        o.ends()) {
      return o;
    }
  }
  if (Outcome o = check(reader.error()); o.ends()) return o;
  return check(file.Close());
}

}  // namespace horax
