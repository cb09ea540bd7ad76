// Reading list files back as mask lists.
#include "limits/list_reader.h"

#include <algorithm>
#include <utility>

#include "limits/list_file.h"
#include "limits/rule_file.h"
#include "platform/dos_name.h"
#include "text/text_file.h"
#include "text/words.h"

namespace horax {
namespace {

// The longest prefix of the form that the line begins with, a blank
// behind it; null for none.
const std::string* LongestPrefix(std::string_view line, const ListForm& form) {
  const std::string* best = nullptr;
  for (const std::string& prefix : form.prefixes) {
    // The length must exceed the prefix, or reading the character behind it would run past the
    // end. The empty prefix matches a line that starts with a blank. With prefixes "P" and "P Q",
    // the line "P Q 1:2/3.0" fits both; the longer one wins, so "Q" is not left among the masks.
    if (line.size() > prefix.size() &&
        line.substr(0, prefix.size()) == prefix && line[prefix.size()] == ' ' &&
        (best == nullptr || prefix.size() > best->size())) {
      best = &prefix;
    }
  }
  return best;
}

// A line typed by hand is taken for masks only when each of its words is
// an address or a mask: digits and ":/.*?!", or ALL.
bool LooksLikeMasks(std::string_view line) {
  std::string rest(line);
  while (!rest.empty()) {
    std::string word = FirstWord(rest);
    DropFirstWord(rest);
    std::string_view bare = word;
    // Only one "!" comes off, and only for the comparison with ALL: "!ALL" passes, while "HOLD"
    // fails the character test below.
    if (!bare.empty() && bare[0] == '!') bare.remove_prefix(1);
    if (UpperCased(bare) == "ALL") continue;
    if (word.find_first_not_of("0123456789:/.*?!") != std::string::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

DosError ReadListForms(FileSystem& files, const std::vector<std::string>& lists,
                       std::vector<ListForm>* forms) {
  forms->assign(lists.size(), ListForm());
  std::vector<FileIdentity> wanted;
  for (const std::string& list : lists)
    wanted.push_back(IdentityOf(files, list));
  // A list that no rule writes to still needs a prefix to be read by. The empty one is put in only
  // at the end, so that it never mixes with prefixes the rules gave.
  auto finish = [&](DosError error) {
    for (ListForm& form : *forms) {
      if (form.prefixes.empty()) form.prefixes.push_back("");
    }
    return error;
  };

  ScopedFile file(files);
  DosError error = files.Open(kRulesFileName, OpenMode::kReadOnly, file.out());
  if (IsMissing(error)) return finish(kOk);  // an empty HORAX.LIM
  if (error != kOk) return error;
  // The list the rules write to, as the walk stands, and what it is.
  ListTarget target;
  // Set before the first line is read, so that rules above any LIST line count for the default
  // list.
  FileIdentity current = IdentityOf(files, target.list_file);
  TextReader reader(files, file.get());
  RuleLine rule;
  while (!reader.AtEnd()) {
    if (!PrepareRuleLine(reader.ReadLine(), &rule)) continue;
    const RuleStep step = FollowRuleLine(rule, target);
    if (step.kind == RuleLineKind::kList) {
      current = IdentityOf(files, target.list_file);
    }
    if (step.kind != RuleLineKind::kList && step.kind != RuleLineKind::kLimit) {
      continue;
    }
    // No stop at the first match: two of the names asked for may open the same file, and each
    // needs its form filled.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      if (wanted[i] != current) continue;
      ListForm& form = (*forms)[i];
      form.named = true;
      // Overwritten at each matching line, so the last one decides.
      form.negated = target.negated;
      std::vector<std::string>& prefixes = form.prefixes;
      // A prefix counts only at a limit line; one that is replaced before any rule follows it is
      // not recorded.
      if (step.kind == RuleLineKind::kLimit &&
          std::find(prefixes.begin(), prefixes.end(), target.prefix) ==
              prefixes.end()) {
        prefixes.push_back(target.prefix);
      }
    }
  }
  return finish(reader.error());
}

ListLine ClassifyListLine(std::string_view line, const ListForm& form,
                          std::string_view* masks) {
  *masks = {};
  std::string_view trimmed = Trimmed(line);
  if (trimmed.empty()) return ListLine::kBlank;
  // Tests the untrimmed line, since the leading blank is what marks an entry without a prefix. For
  // " 1:234/56.0" and the empty prefix the masks are "1:234/56.0".
  if (const std::string* prefix = LongestPrefix(line, form)) {
    *masks = line.substr(prefix->size() + 1);
    return ListLine::kEntry;
  }
  if (UpperCased(trimmed) == "ALL") {
    if (!form.negated) return ListLine::kIgnored;
    *masks = line;
    return ListLine::kAll;
  }
  const bool unprefixed = std::find(form.prefixes.begin(), form.prefixes.end(),
                                    "") != form.prefixes.end();
  if (unprefixed && line[0] != ' ' && LooksLikeMasks(line)) {
    *masks = line;
    return ListLine::kEntry;
  }
  return ListLine::kIgnored;
}

DosError ReadListFilter(FileSystem& files, std::string_view list_file,
                        const ListForm& form, const NodeAddress& own,
                        bool ended_lines_only, ListFilter* filter) {
  *filter = ListFilter();
  filter->negated = form.negated;
  ScopedFile file(files);
  DosError error = files.Open(list_file, OpenMode::kReadOnly, file.out());
  if (IsMissing(error)) return kOk;
  if (error != kOk) return error;
  TextReader reader(files, file.get(), kListLineEnds);
  while (!reader.AtEnd()) {
    std::string line = reader.ReadLine();
    // A half-written entry could pass for another address: " 1:234/5" may be the start of "
    // 1:234/56.0".
    if (ended_lines_only && !reader.line_ended()) break;
    std::string_view masks;
    ListLine kind = ClassifyListLine(line, form, &masks);
    if (kind == ListLine::kBlank || kind == ListLine::kIgnored) continue;
    MaskList entry = CompileMaskList(masks, own);
    // The lines "All" and " !1:234/56.0" become the words "All" and "!1:234/56.0" of one list, so
    // the exception works against "All". Plain entries stay apart, so a "!" in one does not cancel
    // another.
    if (form.negated) {
      // One mask list however long: the words of every line, in order.
      for (MaskWord& word : entry.words) {
        filter->allowed.words.push_back(std::move(word));
      }
    } else {
      filter->entries.push_back(std::move(entry));
    }
  }
  // On a read error the filter keeps the lines read so far, so the caller must check the result
  // before using it.
  return reader.error();
}

bool ListRefuses(const ListFilter& filter, const NodeAddress& address) {
  const std::string text = FormatAddress(address);
  if (filter.negated) {
    // No words match nothing, which the negation would turn into refusing every address.
    return !filter.allowed.words.empty() &&
           !MatchMaskList(filter.allowed, text, nullptr);
  }
  return std::any_of(filter.entries.begin(), filter.entries.end(),
                     [&](const MaskList& entry) {
                       return MatchMaskList(entry, text, nullptr);
                     });
}

}  // namespace horax
