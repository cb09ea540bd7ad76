// The reset of an accounting period, and finding the last one in the log.
#include "limits/reset.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "accounting/totals_record.h"
#include "limits/list_file.h"
#include "limits/rule_file.h"
#include "runtime/event_log.h"
#include "runtime/failure_report.h"
#include "text/text_file.h"

namespace horax {

namespace {

// Keeps the first failure of the deletion, on `file`; a file that is not
// there is none.
void Note(FileSystem& files, DosError error, std::string_view file,
          ResetResult* failure) {
  if (IsMissing(error) || failure->error != kOk) return;
  *failure = ResetResult{error, files.ErrorText(error), ResetStep::kDelete,
                         std::string(file), kResetLimitsLocation};
}

// Tells the failure on the console as the immediate check does; the caller
// ends the run with it.
void Tell(RunContext& run, const ResetResult& failure) {
  [[maybe_unused]] Outcome told =
      StopOnFileError(run, failure.error, failure.location);
}

ResetResult RulesFailure(FileSystem& files, DosError error,
                         std::string_view location) {
  return ResetResult{error, files.ErrorText(error), ResetStep::kReadRules,
                     std::string(kRulesFileName), location};
}

// The deletion of the lists that HORAX.LIM names; the first failure.
ResetResult DeleteLists(RunContext& run) {
  ScopedFile file(run.files);
  DosError error =
      run.files.Open(kRulesFileName, OpenMode::kReadOnly, file.out());
  // Without HORAX.LIM there is no list to delete (the recreation tells).
  if (error != kOk) {
    return IsMissing(error)
               ? ResetResult()
               : RulesFailure(run.files, error, kResetLimitsLocation);
  }
  TextReader reader(run.files, file.get());
  RuleLine rule;
  ListTarget target;
  ResetResult failure;
  while (!reader.AtEnd()) {
    if (!PrepareRuleLine(reader.ReadLine(), &rule)) continue;
    if (FollowRuleLine(rule, target).kind == RuleLineKind::kList) {
      Note(run.files, DeleteFileLogged(run, target.list_file), target.list_file,
           &failure);
    }
  }
  IgnoreError(file.Close());
  if (failure.error == kOk && reader.error() != kOk) {
    return RulesFailure(run.files, reader.error(), kResetLimitsLocation);
  }
  return failure;
}

// RecreateNegatedLists' work: its failure, told on the console as the
// immediate check tells it.
ResetResult RecreateLists(RunContext& run) {
  auto stop = [&](DosError error) {
    ResetResult failure =
        RulesFailure(run.files, error, kRecreateNegatedListsLocation);
    Tell(run, failure);
    return failure;
  };
  ScopedFile file(run.files);
  DosError error =
      run.files.Open(kRulesFileName, OpenMode::kReadOnly, file.out());
  if (error != kOk) return stop(error);
  TextReader reader(run.files, file.get());
  RuleLine rule;
  ListTarget target;
  while (!reader.AtEnd()) {
    std::string line = reader.ReadLine();
    if (reader.error() != kOk) return stop(reader.error());
    if (!PrepareRuleLine(line, &rule) ||
        FollowRuleLine(rule, target).kind != RuleLineKind::kList ||
        !target.negated) {
      continue;
    }
    // Under the immediate check, which ends with the error's number.
    if (Outcome o = CreateNegatedList(run, target.list_file,
                                      FailureHandling::kImmediateCheck);
        o.ends()) {
      const auto error = static_cast<DosError>(o.exit_code());
      return ResetResult{error, run.files.ErrorText(error),
                         ResetStep::kMakeNegated, target.list_file,
                         kCreateNegatedListLocation};
    }
  }
  if (reader.error() != kOk) return stop(reader.error());
  if (DosError e = file.Close(); e != kOk) return stop(e);
  return ResetResult();
}

Outcome Ended(const ResetResult& result) {
  return result.error == kOk ? Outcome::Continue()
                             : Outcome::Exit(result.error);
}

}  // namespace

DosError DeleteFileLogged(RunContext& run, std::string_view name) {
  DosError error = run.files.Erase(name);
  if (error == kOk) run.log.Line({"File ", name, " deleted."});
  return error;
}

ResetResult ResetPeriod(RunContext& run) {
  run.log.Line(kResetLogLine);
  // What cannot be deleted does not stop the deletion of the rest or the
  // recreation; the run then ends with it.
  ResetResult failure = DeleteLists(run);
  Note(run.files, DeleteFileLogged(run, kTotalsFileName), kTotalsFileName,
       &failure);
  if (ResetResult made = RecreateLists(run); made.error != kOk) return made;
  Tell(run, failure);
  return failure;
}

Outcome ResetLimits(RunContext& run) { return Ended(ResetPeriod(run)); }

Outcome RecreateNegatedLists(RunContext& run) {
  return Ended(RecreateLists(run));
}

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

bool LineStartsAt(std::string_view text, std::size_t at) {
  return at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
}

// The period start of the dated line that begins at `at` of `text`.
PeriodStart StartAt(std::string_view text, std::size_t at,
                    PeriodStart::Source source) {
  PeriodStart start;
  start.source = source;
  start.stamp = std::string(text.substr(at, kLogStampSize));
  return start;
}

// The last kResetLogLine behind its stamp in `text`, as a period start;
// kUnknown when there is none. Unless `starts_line`, the text may begin in
// the middle of a line, and its beginning is no line's.
PeriodStart LastReset(std::string_view text, bool starts_line = true) {
  std::size_t pos = std::string_view::npos;
  for (;;) {
    std::size_t found = text.rfind(kResetLogLine, pos);
    if (found == std::string_view::npos) return PeriodStart();
    if (found >= kLogPrefixSize) {
      std::size_t start = found - kLogPrefixSize;
      if ((start > 0 || starts_line) && LineStartsAt(text, start) &&
          ReadLogPrefix(text.substr(start))) {
        return StartAt(text, start, PeriodStart::Source::kReset);
      }
    }
    if (found == 0) return PeriodStart();
    pos = found - 1;
  }
}

PeriodStart FirstDatedLine(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (LineStartsAt(text, at) && ReadLogPrefix(text.substr(at))) {
      return StartAt(text, at, PeriodStart::Source::kLogBegin);
    }
  }
  return PeriodStart();
}

}  // namespace

PeriodStart PeriodStartIn(std::string_view content) {
  PeriodStart start = LastReset(content);
  if (start.source != PeriodStart::Source::kUnknown) return start;
  return FirstDatedLine(content.substr(0, kBlockSize));
}

PeriodStart FindPeriodStart(FileSystem& files, std::string_view log_file) {
  PeriodStart start;
  ScopedFile file(files);
  DosError error = files.Open(log_file, OpenMode::kReadOnly, file.out());
  if (IsMissing(error)) return start;
  start.error = error;
  std::uint64_t size = 0;
  if (error == kOk) start.error = files.Size(file.get(), &size);
  if (start.error != kOk) return start;
  // Blocks from the end, each with the start of the one after it, so that
  // a line cut by a block's end is found whole in the block before.
  const std::size_t overlap = kLogPrefixSize + kResetLogLine.size();
  std::unique_ptr<char[]> block(new char[kBlockSize + overlap]);
  std::uint64_t end = size;
  std::size_t carried = 0;
  while (end > 0) {
    std::uint64_t begin = end > kBlockSize ? end - kBlockSize : 0;
    std::size_t length = static_cast<std::size_t>(end - begin);
    std::memmove(block.get() + length, block.get(), carried);
    std::size_t count = 0;
    if (DosError e = files.Seek(file.get(), begin); e != kOk) {
      start.error = e;
      return start;
    }
    if (DosError e = files.Read(file.get(), block.get(), length, &count);
        e != kOk || count != length) {
      start.error = e != kOk ? e : kReadPastEnd;
      return start;
    }
    // A line found here begins in this block: one that begins in the
    // carried piece fits in the block after, where nothing was found. One
    // that may begin at the block's start is looked at with the block
    // before, which carries it.
    PeriodStart reset =
        LastReset(std::string_view(block.get(), length + carried), begin == 0);
    if (reset.source != PeriodStart::Source::kUnknown) return reset;
    carried = std::min(overlap, length);
    end = begin;
  }
  // No RESET: the first dated line.
  std::size_t head =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, kBlockSize));
  std::size_t count = 0;
  start.error = files.Seek(file.get(), 0);
  if (start.error == kOk) {
    start.error = files.Read(file.get(), block.get(), head, &count);
  }
  if (start.error != kOk) return start;
  return FirstDatedLine(std::string_view(block.get(), count));
}

}  // namespace horax
