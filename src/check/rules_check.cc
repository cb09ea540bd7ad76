// The check of HORAX.LIM: the walk's own reading of every line, without a
// session.
#include "check/rules_check.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "address/mask.h"
#include "address/mask_reach.h"
#include "check/list_text.h"
#include "check/quoted.h"
#include "limits/list_reader.h"
#include "limits/reset.h"
#include "platform/dos_name.h"
#include "runtime/failure_report.h"
#include "text/node_text.h"
#include "text/number.h"
#include "text/words.h"

namespace horax {
namespace {

// The words of a mask list, as CompileMaskList takes them apart.
std::vector<std::string> WordsOf(std::string_view mask_list) {
  // MaskFindings pairs these words with the compiled masks by index, so the cut to 255 and the
  // splitting here have to stay in step with CompileMaskList. Otherwise a finding would quote one
  // mask and describe another.
  std::vector<std::string> words;
  std::string rest = Cut255(mask_list);
  while (!rest.empty()) {
    words.push_back(FirstWord(rest));
    DropFirstWord(rest);
  }
  return words;
}

// One checker serves one walk of one file. Walk carries the list target and the accounting state
// from line to line, because what a rule does depends on the lines above it. The checks that need
// the whole file run after the last line. Results go straight into the caller's RulesCheck, which
// has to outlive the checker, as do the file system and the settings.
class RulesChecker {
 public:
  RulesChecker(FileSystem& files, const Settings& settings, RulesCheck& result)
      : files_(files), settings_(settings), result_(result) {}

  void Walk(const NodeText& text) {
    for (const TextLine& l : text.lines) {
      RuleLine rule;
      // A line refused here gets no row, so the rows can be fewer than the lines. This is why each
      // row carries its own line number.
      if (!PrepareRuleLine(l.text, &rule)) continue;
      RuleRow row;
      row.line = l.line;
      row.keyword = rule.keyword;
      row.argument = rule.argument;
      // A tab joins words; what follows from that is not told again.
      quiet_ = rule.keyword.find('\t') != std::string::npos ||
               rule.argument.find('\t') != std::string::npos;
      // The tab warning replaces the unknown-keyword warning and the limit and mask findings of
      // this line. The row, its list and its part in accounting are still recorded, since the
      // rules below depend on them.
      if (quiet_) {
        Add(l.line, Severity::kWarning,
            "a tab is no blank to HORAX: the words on either side of it are "
            "one word");
      }
      // This call also moves target_ on, so it has to come before the switch: the kList case reads
      // the list name and the negation that this line has just set.
      const RuleStep step = FollowRuleLine(rule, target_);
      switch (step.kind) {
        case RuleLineKind::kList:
          row.known = true;
          NameList(l.line, target_.list_file, target_.negated);
          break;
        case RuleLineKind::kPrefix:
          row.known = true;
          break;
        case RuleLineKind::kLimit:
          row.known = true;
          // Only the pointer is kept and the row outlives `step`, so the keyword it points at has
          // to live as long as the RulesCheck does.
          row.kind = step.limit;
          LimitRule(row);
          break;
        case RuleLineKind::kOther:
          if (!quiet_) {
            Add(l.line, Severity::kWarning,
                "unknown keyword " + FirstWord(Trimmed(l.text)) +
                    ": HORAX ignores the line");
          }
          break;
      }
      result_.rows.push_back(std::move(row));
    }
    // Both wait for the end of the file. A group rule on the last line would still account every
    // session, and a later LIST line can still turn a negated list into a plain one.
    Unaccounted();
    ListFindings();
  }

 private:
  void Add(int line, Severity severity, std::string text) {
    result_.findings.push_back(
        {std::string(kRulesFileName), line, severity, std::move(text)});
  }

  // The list a name opens, however HORAX.LIM spells it (IdentityOf).
  ListUse& UseOf(const std::string& name) {
    // An empty name is not looked up but gets a default identity, so that all LIST lines without a
    // file name share one entry.
    const FileIdentity identity =
        name.empty() ? FileIdentity() : IdentityOf(files_, name);
    // Finds the list by identity and not by spelling, and adds it at its first use. The returned
    // reference points into a vector, so the next call of UseOf may leave it dangling; callers
    // finish with it before they ask for another list.
    for (std::size_t i = 0; i < result_.lists.size(); ++i) {
      if (named_[i].identity == identity) return result_.lists[i];
    }
    // named_ and result_.lists grow together here and nowhere else. Their equal indexes are what
    // NamingOf and the search above rely on.
    named_.push_back(Naming{identity});
    ListUse& use = result_.lists.emplace_back();
    use.name = name;
    return use;
  }

  // How HORAX.LIM names the list of `use`.
  struct Naming {
    FileIdentity identity;
    int plain_at = 0;    // the first LIST line naming it; 0: none
    int negated_at = 0;  // the first !LIST line naming it; 0: none
  };
  Naming& NamingOf(const ListUse& use) {
    // The index comes from the address of `use`, so it has to be the element of result_.lists
    // itself. With a copy the subtraction would be meaningless.
    return named_[&use - result_.lists.data()];
  }

  void NameList(int line, const std::string& name, bool negated) {
    ListUse& use = UseOf(name);
    if (use.named_at == 0) use.named_at = line;
    Naming& naming = NamingOf(use);
    int& at = negated ? naming.negated_at : naming.plain_at;
    if (at == 0) at = line;
    use.negated = negated;
  }

  void LimitRule(RuleRow& row) {
    const LimitKeyword& kind = *row.kind;
    row.limit = SplitRuleArgument(row.argument);
    // A copy, because later LIST and PREFIX lines change target_ while this row has to keep the
    // target that held at its own line.
    row.target = target_;
    MaskList list = CompileMaskList(row.limit.mask_list, settings_.own_address);
    for (const MaskWord& word : list.words) {
      row.masks.push_back(MaskWordText(word));
    }
    // The target may be a list that no LIST line names, as for a rule above the first of them. Its
    // entry then keeps named_at at 0, which ListFindings reports.
    ListUse& use = UseOf(target_.list_file);
    if (use.rules++ == 0) use.first_rule = row.line;
    row.accounting = AccountingOf(kind, row.limit, list);
    // Counted even for a rule with a tab or a bad limit, so that Unaccounted says "no limit rule"
    // only when there is none.
    ++limit_rules_;
    if (quiet_) return;
    LimitFindings(row, kind);
    // The return keeps an empty list from MaskFindings, whose test for "every mask excludes" would
    // hold for no masks at all and add a second, misleading warning.
    if (list.words.empty()) {
      Add(row.line, Severity::kWarning,
          "the rule has no masks: it selects no address");
      return;
    }
    MaskFindings(row, list);
  }

  // Which sessions the rule accounts, after those the rules above do.
  Accounting AccountingOf(const LimitKeyword& kind, const RuleArgument& limit,
                          const MaskList& list) {
    // Has to run once for each limit rule, in file order, since it also updates the state that the
    // rules below are judged by. For "LIMITIN ALL !1000 10" followed by "LIMITIN ALL 10", the
    // first selects some addresses and gives kSelected; the second selects every address and, as
    // some are accounted already, gives kRest.
    const bool selects_none = list.words.empty() || SelectsNoAddress(list);
    if (all_accounted_) return Accounting::kNever;
    // A group rule accounts every session whatever its masks and limit are. An address rule does
    // so only with a valid limit and masks that leave no address out.
    if (kind.group ||
        (limit.valid && !selects_none && SelectsEveryAddress(list))) {
      all_accounted_ = true;
      return some_accounted_ ? Accounting::kRest : Accounting::kEvery;
    }
    // Such a rule stays out of selecting_ too, so its addresses still count as unaccounted.
    // "LIMITALL 2000 x" ends here because x is no limit.
    if (!limit.valid || selects_none) return Accounting::kNever;
    some_accounted_ = true;
    selecting_.push_back(list);
    return Accounting::kSelected;
  }

  // What the rule's keyword and limit do otherwise than they may seem to.
  void LimitFindings(const RuleRow& row, const LimitKeyword& kind) {
    // This note stands apart from the limit warnings below, so one rule can get both. Of the
    // warnings below a rule gets at most one.
    if (kind.counter == RuleCounter::kSessionDirection) {
      Add(row.line, Severity::kNote,
          row.keyword +
              " compares the counter of the direction of the session just "
              "ended: after an inbound session the inbound time, after an "
              "outbound one the outbound time");
    }
    if (row.limit.limit_word.empty()) {
      Add(row.line, Severity::kWarning,
          "the rule has no limit: it never fires");
    } else if (!row.limit.valid) {
      Add(row.line, Severity::kWarning,
          "the limit " + Quoted(row.limit.limit_word) +
              " is not a whole number of seconds: the rule never fires" +
              (kind.group ? "" : " and accounts nothing"));
    } else if (Fires(0, row.limit.limit)) {
      // Over its limit with a counter of 0, the least a session leaves.
      Add(row.line, Severity::kWarning,
          kind.group ? "a negative limit: the rule fires after every session, "
                       "even when its masks select no address"
                     : "a negative limit: the rule fires for every address "
                       "it selects");
    }
  }

  // Masks that can select nothing, or that read otherwise than written.
  void MaskFindings(const RuleRow& row, const MaskList& list) {
    // The words as written are needed for the messages, because the compiled masks hold the
    // completed form. Where a mask has no written word at its index, its completed text is shown
    // instead.
    std::vector<std::string> words = WordsOf(row.limit.mask_list);
    bool every_excludes = true;
    for (std::size_t i = 0; i < list.words.size(); ++i) {
      const MaskWord& word = list.words[i];
      const std::string& written = i < words.size() ? words[i] : row.masks[i];
      // Updated before either `continue`, so that masks which are no patterns, such as ALL, count
      // as well.
      every_excludes = every_excludes && word.excludes;
      if (word.kind != MaskWord::Kind::kPattern) continue;
      if (!word.inverted && !PatternMatchesSomeAddress(word.pattern)) {
        Add(row.line, Severity::kWarning,
            "the mask " + written + " (read as " + MaskWordText(word) +
                ") can select no address");
        // A mask gets one finding at most; how its net was completed no longer matters when it can
        // select nothing.
        continue;
      }
      std::string_view bare = written;
      if (!bare.empty() && bare[0] == '!') bare.remove_prefix(1);
      if (bare.find(':') != std::string_view::npos &&
          bare.find('/') == std::string_view::npos) {
        Add(row.line, Severity::kNote,
            "the mask " + written + " reads as " + MaskWordText(word) +
                ": a zone without a net takes the net of ADDRESS");
      }
    }
    if (every_excludes) {
      Add(row.line, Severity::kWarning,
          "every mask of the rule excludes: it selects no address");
    }
  }

  // Without a group rule, sessions of addresses that no address rule
  // selects are never accounted.
  void Unaccounted() {
    // Gives one finding at most. Once a rule accounts every session there is no gap to report.
    if (all_accounted_) return;
    if (limit_rules_ == 0) {
      Add(0, Severity::kWarning,
          "no limit rule: no session is accounted and no list changes");
      return;
    }
    // Searches for an address that no list in selecting_ selects. If none is found nothing is
    // reported, since the warning needs an address to show.
    std::optional<NodeAddress> example =
        AddressSelectedByNone(selecting_, settings_.own_address);
    if (!example) return;
    Add(0, Severity::kWarning,
        "no rule accounts a session with " + FormatAddress(*example) +
            ", for example: without a group rule a session is added to "
            "HORAX.DAT only by an address rule that selects its address");
  }

  // The lines of a list as horax-gate reads them: its entries counted, a
  // line it passes over a warning.
  void CountEntries(ListUse& use, const ListText& list,
                    std::vector<Finding>& findings) {
    // Relies on ListFindings having filled forms_ in the order of result_.lists, and on `use`
    // being an element of that vector and no copy.
    const ListForm& form = forms_[&use - result_.lists.data()];
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
      const std::string& line = list.lines[i];
      std::string_view masks;
      switch (ClassifyListLine(line, form, &masks)) {
        case ListLine::kEntry:
          ++use.entries;
          break;
        case ListLine::kIgnored:
          // Goes to the caller's vector and not to result_, so that it can be sorted in among the
          // findings from reading the same list. Lines count from 1, hence i + 1.
          findings.push_back(
              {use.name, static_cast<int>(i + 1), Severity::kWarning,
               "horax-gate passes over this line: " + NoEntry(line, form)});
          break;
        case ListLine::kAll:
        case ListLine::kBlank:
          break;
      }
    }
  }

  // Why a line is no entry of a list of the form.
  static std::string NoEntry(std::string_view line, const ListForm& form) {
    // The case and the blanks around the word do not matter here, while all_first in ListFindings
    // asks for exactly "All".
    if (!form.negated && UpperCased(Trimmed(line)) == "ALL") {
      return "\"All\" begins a negated list; in a plain list it would refuse "
             "everybody";
    }
    // An empty prefix means that entries may stand without one. The prefixes "" and HOLD give: the
    // prefix "HOLD", a blank and masks, or addresses or masks. Several prefixes are joined by " or
    // ".
    std::string prefixes;
    bool unprefixed = false;
    for (const std::string& prefix : form.prefixes) {
      if (prefix.empty()) {
        unprefixed = true;
      } else {
        prefixes += (prefixes.empty() ? "" : " or ") + Quoted(prefix);
      }
    }
    std::string entry;
    if (!prefixes.empty()) {
      entry = "the prefix " + prefixes + ", a blank and masks";
    }
    if (unprefixed) {
      entry +=
          (entry.empty() ? "" : ", or ") + std::string("addresses or masks");
    }
    return "an entry of this list is " + entry;
  }

  void ListFindings() {
    // The names go in the order of result_.lists, so that forms_[i] belongs to lists[i];
    // CountEntries depends on it.
    std::vector<std::string> names;
    for (const ListUse& use : result_.lists) names.push_back(use.name);
    // As horax-gate reads them; a HORAX.LIM that cannot be read was told.
    IgnoreError(ReadListForms(files_, names, &forms_));
    // The loop needs a reference, because NamingOf and CountEntries work out the index from the
    // address. Nothing in it may call UseOf, which could move the vector.
    for (ListUse& use : result_.lists) {
      const int plain = NamingOf(use).plain_at;
      const int negated = NamingOf(use).negated_at;
      if (plain != 0 && negated != 0) {
        // Reported at the later of the two lines, the one that brings in the contradiction.
        Add(std::max(plain, negated), Severity::kWarning,
            use.name + " is named as a plain list on line " +
                std::to_string(plain) + " and as a negated list on line " +
                std::to_string(negated));
      }
      // A list that no LIST line names is reported at the first rule that writes to it.
      const int at = use.named_at != 0 ? use.named_at : use.first_rule;
      // A list counts as written when a rule adds to it or when RESET makes it as a negated list.
      // A plain list that is only named raises none of the errors below.
      const bool written = use.rules > 0 || negated != 0;
      if (use.named_at == 0 && use.rules > 0) {
        Add(use.first_rule, Severity::kWarning,
            "entries go to " + use.name +
                ", which no LIST line names: horax RESET does not delete it");
      }
      if (!use.name.empty()) use.state = ProbeName(files_, use.name);
      // Which runs a list that cannot be made stops: a normal run whose rule
      // fires on it, and RESET, which makes every negated list at once.
      // RESET ends with the DOS error of making the negated list.
      auto stops = [&](DosError reset_error) {
        // Called only for a list that is written, so at least one of the first two parts applies
        // and the text is never empty. If both do, they are joined by ", and ".
        std::string text;
        if (use.rules > 0) {
          text = "a run whose rule fires on it ends with " +
                 RunEnd(kExitFileError, Join({kListOpenError, use.name}));
        }
        // The two RESET endings exclude each other: for a list that is also negated, making it
        // comes before the failure to delete it as a plain one.
        if (negated != 0) {
          text += (text.empty() ? "" : ", and ") +
                  std::string("horax RESET ends with exit code ") +
                  Decimal(reset_error);
        } else if (use.named_at != 0 && use.state == NameState::kUnusable) {
          // RESET cannot delete it.
          text += (text.empty() ? "" : ", and ") +
                  std::string("horax RESET ends with ") +
                  RunEnd(reset_error,
                         RuntimeErrorLine(reset_error, kResetLimitsLocation));
        }
        return text;
      };
      // The empty name is tested first because it was never probed and its state says nothing.
      // After the error the state is still kMissing, so the test for kFile below ends the pass.
      if (use.name.empty() && written) {
        Add(at, Severity::kError,
            std::string(use.negated ? "!LIST" : "LIST") +
                " without a file name: " + stops(kFileNotFound));
      } else if (use.name.empty()) {
        continue;
      } else if (use.state == NameState::kNoDirectory && written) {
        Add(at, Severity::kError,
            "the directory of " + use.name +
                " does not exist: " + stops(kPathNotFound));
      } else if (use.state == NameState::kUnusable && written) {
        Add(at, Severity::kError,
            use.name +
                " is a directory or cannot be opened: " + stops(kAccessDenied));
      }
      // Only a list that is there as a file is read; for the others `entries` stays 0 and
      // all_first stays false.
      if (use.state != NameState::kFile) continue;
      ListText list = ReadListText(files_, use.name);
      use.all_first = !list.lines.empty() && list.lines[0] == "All";
      std::vector<Finding> findings = list.findings;
      CountEntries(use, list, findings);
      // The findings from reading come first in the vector, and the stable sort keeps them ahead
      // of those from CountEntries on the same line.
      std::stable_sort(
          findings.begin(), findings.end(),
          [](const Finding& a, const Finding& b) { return a.line < b.line; });
      result_.findings.insert(result_.findings.end(), findings.begin(),
                              findings.end());
      // An empty negated list is warned about as well, as it has no first line. `negated` cannot
      // be 0 below, because only a !LIST line sets use.negated.
      if (!use.negated || use.all_first) continue;
      result_.findings.push_back(
          {use.name, 1, Severity::kWarning,
           "a negated list (!LIST on line " + std::to_string(negated) +
               " of HORAX.LIM) without \"All\" as its first line: it does not "
               "stand for everybody but those over their limits"});
    }
  }

  FileSystem& files_;
  const Settings& settings_;
  RulesCheck& result_;
  // Starts as the target of a file without any LIST line; FollowRuleLine changes it from then on.
  ListTarget target_;
  bool quiet_ = false;
  bool all_accounted_ = false;   // a rule above accounts every session
  bool some_accounted_ = false;  // a rule above accounts some sessions
  int limit_rules_ = 0;
  std::vector<MaskList> selecting_;  // of the rules that account some
  std::vector<Naming> named_;        // of result_.lists, in their order
  std::vector<ListForm> forms_;  // of result_.lists, in their order
};

}  // namespace

// When the file cannot be read, `found` stays false, rows and lists stay empty and the one finding
// tells how the runs end.
RulesCheck CheckRulesFile(FileSystem& files, const Settings& settings) {
  RulesCheck result;
  NodeText text = ReadNodeText(files, kRulesFileName);
  if (text.error != kOk) {
    // A missing file is an empty one to a normal run; one that is there
    // and cannot be read stops it.
    const bool missing = IsMissing(text.error);
    result.findings.push_back(
        {std::string(kRulesFileName), 0, Severity::kError,
         std::string(missing ? "cannot be read: no session is accounted and "
                               "no list changes"
                             : "cannot be read: every run of horax ends with " +
                                   RunEnd(kExitFileError, kRulesOpenError)) +
             ", and horax RESET ends with " +
             RunEnd(text.error,
                    RuntimeErrorLine(text.error,
                                     kRecreateNegatedListsLocation))});
    return result;
  }
  result.found = true;
  // Has to come before Walk, which appends to the same vector; assigned afterwards, it would wipe
  // out the findings of the walk.
  result.findings = text.findings;
  RulesChecker(files, settings, result).Walk(text);
  if (text.lf_only) KeepLineEndsAndErrors(result.findings);
  // HORAX.LIM's findings by line and those of the whole file last, then
  // the list files'.
  auto rank = [](const Finding& f) {
    return f.file != kRulesFileName ? INT_MAX
                                    : (f.line == 0 ? INT_MAX - 1 : f.line);
  };
  std::stable_sort(
      result.findings.begin(), result.findings.end(),
      [&](const Finding& a, const Finding& b) { return rank(a) < rank(b); });
  return result;
}

}  // namespace horax
