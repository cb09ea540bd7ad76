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

std::string NameKey(std::string_view name) {
  return UpperCased(NormalizeDosName(name));
}

bool IsMissing(DosError error) {
  return error == kFileNotFound || error == kPathNotFound;
}

// The masks of an entry line: what follows the longest prefix of the form
// that the line begins with, and its blank. False for a line that is no
// entry.
bool EntryMasks(std::string_view line, const ListForm& form,
                std::string_view* masks) {
  const std::string* best = nullptr;
  for (const std::string& prefix : form.prefixes) {
    if (line.size() > prefix.size() &&
        line.substr(0, prefix.size()) == prefix && line[prefix.size()] == ' ' &&
        (best == nullptr || prefix.size() > best->size())) {
      best = &prefix;
    }
  }
  if (best == nullptr) return false;
  *masks = line.substr(best->size() + 1);
  return true;
}

}  // namespace

DosError ReadListForms(FileSystem& files, const std::vector<std::string>& lists,
                       std::vector<ListForm>* forms) {
  forms->assign(lists.size(), ListForm());
  std::vector<std::string> keys;
  for (const std::string& list : lists) keys.push_back(NameKey(list));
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
  std::string current = NameKey(kDefaultListFile);
  std::string prefix;
  TextReader reader(files, file.get());
  RuleLine rule;
  while (!reader.AtEnd()) {
    if (!PrepareRuleLine(reader.ReadLine(), &rule)) continue;
    if (rule.keyword == "LIST" || rule.keyword == "!LIST") {
      current = NameKey(rule.argument);
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == current) (*forms)[i].negated = rule.keyword == "!LIST";
      }
    } else if (rule.keyword == "PREFIX") {
      prefix = rule.argument;
    } else if (FindLimitKeyword(rule.keyword) != nullptr) {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        std::vector<std::string>& prefixes = (*forms)[i].prefixes;
        if (keys[i] == current && std::find(prefixes.begin(), prefixes.end(),
                                            prefix) == prefixes.end()) {
          prefixes.push_back(prefix);
        }
      }
    }
  }
  return finish(reader.error());
}

DosError ReadListFilter(FileSystem& files, std::string_view list_file,
                        const ListForm& form, const NodeAddress& own,
                        ListFilter* filter) {
  *filter = ListFilter();
  filter->negated = form.negated;
  ScopedFile file(files);
  DosError error = files.Open(list_file, OpenMode::kReadOnly, file.out());
  if (IsMissing(error)) return kOk;
  if (error != kOk) return error;
  TextReader reader(files, file.get());
  while (!reader.AtEnd()) {
    std::string line = reader.ReadLine();
    std::string_view masks;
    if (!EntryMasks(line, form, &masks)) {
      if (!form.negated || UpperCased(Trimmed(line)) != "ALL") continue;
      masks = line;
    }
    MaskList entry = CompileMaskList(masks, own);
    if (form.negated) {
      // One mask list however long: the words of every line, in order.
      for (MaskWord& word : entry.words) {
        filter->allowed.words.push_back(std::move(word));
      }
    } else {
      filter->entries.push_back(std::move(entry));
    }
  }
  return reader.error();
}

bool ListRefuses(const ListFilter& filter, const NodeAddress& address) {
  const std::string text = FormatAddress(address);
  if (filter.negated) {
    return !filter.allowed.words.empty() &&
           !MatchMaskList(filter.allowed, text, nullptr);
  }
  return std::any_of(filter.entries.begin(), filter.entries.end(),
                     [&](const MaskList& entry) {
                       return MatchMaskList(entry, text, nullptr);
                     });
}

}  // namespace horax
