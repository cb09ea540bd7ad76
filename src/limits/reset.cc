// The reset of an accounting period.
#include "limits/reset.h"

#include "accounting/totals_record.h"
#include "limits/list_file.h"
#include "limits/rule_file.h"
#include "runtime/failure_report.h"
#include "text/text_file.h"

namespace horax {

namespace {

// Keeps the first failure of the deletion; a file that is not there is
// none.
void Note(DosError error, DosError* failure) {
  if (!IsMissing(error) && *failure == kOk) *failure = error;
}

// The deletion of the lists that HORAX.LIM names; the first failure.
DosError DeleteLists(RunContext& run) {
  ScopedFile file(run.files);
  DosError error =
      run.files.Open(kRulesFileName, OpenMode::kReadOnly, file.out());
  // Without HORAX.LIM there is no list to delete (the recreation tells).
  if (error != kOk) return IsMissing(error) ? kOk : error;
  TextReader reader(run.files, file.get());
  RuleLine rule;
  ListTarget target;
  DosError failure = kOk;
  while (!reader.AtEnd()) {
    if (!PrepareRuleLine(reader.ReadLine(), &rule)) continue;
    if (FollowRuleLine(rule, target).kind == RuleLineKind::kList) {
      Note(DeleteFileLogged(run, target.list_file), &failure);
    }
  }
  IgnoreError(file.Close());
  return failure != kOk ? failure : reader.error();
}

}  // namespace

DosError DeleteFileLogged(RunContext& run, std::string_view name) {
  DosError error = run.files.Erase(name);
  if (error == kOk) run.log.Line({"File ", name, " deleted."});
  return error;
}

Outcome ResetLimits(RunContext& run) {
  run.log.Line("Reseting limits...");
  // What cannot be deleted does not stop the deletion of the rest or the
  // recreation; the run then ends with it.
  DosError failure = DeleteLists(run);
  Note(DeleteFileLogged(run, kTotalsFileName), &failure);
  if (Outcome o = RecreateNegatedLists(run); o.ends()) return o;
  return StopOnFileError(run, failure, kResetLimitsLocation);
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
  ListTarget target;
  while (!reader.AtEnd()) {
    std::string line = reader.ReadLine();
    if (Outcome o = check(reader.error()); o.ends()) return o;
    if (!PrepareRuleLine(line, &rule) ||
        FollowRuleLine(rule, target).kind != RuleLineKind::kList ||
        !target.negated) {
      continue;
    }
    if (Outcome o = CreateNegatedList(run, target.list_file,
                                      FailureHandling::kImmediateCheck);
        o.ends()) {
      return o;
    }
  }
  if (Outcome o = check(reader.error()); o.ends()) return o;
  return check(file.Close());
}

}  // namespace horax
