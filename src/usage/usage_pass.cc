// The pass over the copy of HORAX.DAT and its findings.
#include "usage/usage_pass.h"

#include <algorithm>

#include "address/address.h"
#include "limits/rule_file.h"
#include "text/number.h"
#include "usage/best_kept.h"
#include "usage/repeated_addresses.h"

namespace horax {
namespace {

// The members of a group with the largest shares, kept as the records pass
// by.
class LargestShares {
 public:
  explicit LargestShares(std::size_t kept) : best_(kept) {}
  void Offer(const NodeAddress& address, std::int32_t share,
             std::uint64_t number) {
    best_.Offer({share, number, address});
  }
  // Drops the record numbers, which serve only to order equal shares.
  std::vector<GroupMember> Take() {
    std::vector<GroupMember> members;
    for (const Member& m : best_.Take()) {
      members.push_back({m.address, m.share});
    }
    return members;
  }

 private:
  struct Member {
    std::int32_t share;
    // Differs for every record, so no two members tie, even when one address stands in two
    // records.
    std::uint64_t number;
    NodeAddress address;
  };
  // The larger share first; of equal shares the earlier record.
  struct Better {
    bool operator()(const Member& a, const Member& b) const {
      return a.share != b.share ? a.share > b.share : a.number < b.number;
    }
  };
  BestKept<Member, Better> best_;
};

// Sessions of more than a day are rare enough that a counter which wraps
// only after one that long needs no word: the same bound as WrapNote's.
bool NearTheWrap(std::int32_t value, std::int32_t limit) {
  // With a limit of 3600, a counter of 2147400000 qualifies: it is past the limit and about 83600
  // seconds from 2^31, less than the 86400 of a day. At 2147000000 some 483600 seconds remain, and
  // nothing is said.
  return value >= 0 && !NeverFires(limit) && Fires(value, limit) &&
         WrapsAfter(value) < 24 * 3600;
}

// The group sums, and of each group the members with the largest shares,
// as the records pass by.
class GroupCounts {
 public:
  GroupCounts(const UsageNode& node, RowMaker& maker, std::size_t members_kept)
      : rules_(node.rules.rules),
        maker_(maker),
        largest_(rules_.size(), LargestShares(members_kept)) {}

  // Counts the record (the `number`th) in the groups `selected`, of which
  // only the group rules count.
  void Count(const TotalsRecord& record, std::uint64_t number,
             const std::vector<int>& selected) {
    // Takes the selection as it is, address rules included; the loop below has to skip those
    // itself, since only group rules have shares to keep.
    maker_.AddToGroups(record, selected);
    for (int rule : selected) {
      if (!rules_[rule].kind->group) continue;
      largest_[rule].Offer(record.address,
                           CounterOf(record, GroupCounter(rules_[rule])),
                           number);
    }
  }
  // The same, selecting the groups first.
  void Select(const TotalsRecord& record, std::uint64_t number) {
    // Fills a member vector, so that its storage is reused from record to record.
    maker_.SelectGroups(record.address, &selected_);
    Count(record, number, selected_);
  }

  std::vector<GroupUsage> Take() {
    std::vector<GroupUsage> groups;
    for (const GroupSum& group : maker_.groups()) {
      // An entry with a negative rule stands for no group and could not index largest_, so
      // visitors never get one.
      if (group.rule >= 0) {
        groups.push_back({group, largest_[group.rule].Take()});
      }
    }
    return groups;
  }

 private:
  const std::vector<UsageRule>& rules_;
  RowMaker& maker_;
  // One for each rule, so that a rule index reaches it directly; those of address rules stay
  // unused.
  std::vector<LargestShares> largest_;
  std::vector<int> selected_;
};

// A record HORAX never writes: a counter below 0, or a total that is not
// in plus out.
bool Damaged(const TotalsRecord& record) {
  // The sum wraps as the stored counters do. In and out of 2000000000 each add up to -294967296; a
  // total of that value passes this comparison and is caught by the test for counters below 0
  // instead.
  return record.time_in < 0 || record.time_out < 0 || record.total_time < 0 ||
         AddWrapping(record.time_in, record.time_out) != record.total_time;
}

// What a damaged record shows that the rules compare otherwise than it
// seems.
void RecordFindings(const TotalsRecord& record, std::vector<Finding>* out) {
  const std::string address = FormatAddress(record.address);
  std::string below;
  for (const auto& [name, value] :
       {std::pair{"inbound time", record.time_in},
        std::pair{"outbound time", record.time_out},
        std::pair{"total time", record.total_time}}) {
    if (value >= 0) continue;
    // Joins the counters into one finding: inbound and total of -5 give "its inbound time is -5,
    // its total time is -5".
    below += below.empty() ? "its " : ", its ";
    below += name;
    below += " is " + Decimal(value);
  }
  if (!below.empty()) {
    out->push_back(
        {address, 0, Severity::kWarning,
         below + ": a counter below 0 wrapped past 2^31 seconds (or a session "
                 "had a negative length); HORAX compares it as it stands, and "
                 "so does this view"});
  }
  if (AddWrapping(record.time_in, record.time_out) != record.total_time) {
    out->push_back(
        {address, 0, Severity::kWarning,
         "its total time " + Decimal(record.total_time) +
             " is not its inbound plus outbound time (" +
             Decimal(record.time_in) + " + " + Decimal(record.time_out) +
             "), which HORAX never writes; the rules compare the counters as "
             "they stand"});
  }
}

// Everything the pass says of a record shown, or of an address asked for
// without one (`number` 0).
void MakeFacts(const UsageRules& rules, const RowMaker& maker,
               const TotalsRecord& record, std::uint64_t number,
               const std::vector<int>& selected, AddressFacts& facts) {
  // The caller reuses one AddressFacts for the whole pass, so every field is set or cleared here;
  // one left out would carry over from the address before.
  facts.record = record;
  facts.number = number;
  facts.repeated = false;
  facts.findings.clear();
  facts.row_findings.clear();
  maker.Split(record, selected, &facts.rows);
  if (number == 0) {
    facts.findings.push_back({FormatAddress(record.address), 0,
                              Severity::kNote,
                              "no record in HORAX.DAT yet: its counters are 0"});
  } else if (Damaged(record)) {
    RecordFindings(record, &facts.findings);
  }
  if (facts.rows.rows.empty() && facts.rows.groups.empty()) {
    facts.findings.push_back({FormatAddress(record.address), 0,
                              Severity::kNote, "no limit rule selects it"});
  }
  // Covers address rules only; the rows of groups get no finding here.
  for (const UsageRow& row : facts.rows.rows) {
    const UsageRule& rule = rules.rules[row.rule];
    if (!NearTheWrap(row.value, rule.argument.limit)) continue;
    facts.row_findings.push_back(
        {FormatAddress(record.address), 0, Severity::kNote,
         std::string(rule.kind->keyword) + " of line " + Decimal(rule.line) +
             ": " + WrapNote(row.value, rule.argument.limit)});
  }
}

}  // namespace

std::uint64_t WalkUsage(FileSystem& files, const UsageNode& node,
                        const ListEntries& entries, const Selection& selection,
                        std::size_t members_kept, const UsageVisitor& visit) {
  RowMaker maker(node.rules, entries);
  GroupCounts counts(node, maker, members_kept);
  RepeatedAddresses repeats;
  TotalsRecord record;
  DosError first_error = kOk;
  std::uint64_t first_count = 0;
  {
    SnapshotReader reader(files, node.totals);
    while (reader.Next(&record)) {
      // Notes all records, shown or not, before the second walk asks which of them repeat.
      repeats.Note(record.address);
      if (visit.groups_first) counts.Select(record, reader.count());
    }
    first_error = reader.error();
    first_count = reader.count();
  }
  for (const Finding& f : selection.findings) visit.finding(f);
  for (const Finding& f : node.findings) visit.finding(f);
  if (visit.groups_first) visit.groups(counts.Take());

  AddressFacts facts;
  std::vector<int> selected;
  std::vector<bool> named_seen(selection.addresses.size(), false);
  SnapshotReader reader(files, node.totals);
  while (reader.Next(&record)) {
    if (!Shows(selection, record.address)) {
      // Records that are not shown still belong to their groups' sums. With groups_first the first
      // walk has counted them already, and counting here would double them.
      if (!visit.groups_first) counts.Select(record, reader.count());
      continue;
    }
    // Runs on after a match, so that an address given twice in the selection is marked in both
    // places.
    for (std::size_t i = 0; i < selection.addresses.size(); ++i) {
      if (selection.addresses[i] == record.address) named_seen[i] = true;
    }
    maker.Select(record.address, &selected);
    // Comes before the test for repeats, because a repeated record counts in the group sums as
    // well.
    if (!visit.groups_first) counts.Count(record, reader.count(), selected);
    if (repeats.Repeats(record.address)) {
      // Sets the fields itself instead of calling MakeFacts: a repeated record has no rows, and
      // those of the address before have to be cleared.
      facts.record = record;
      facts.number = reader.count();
      facts.repeated = true;
      facts.rows.rows.clear();
      facts.rows.groups.clear();
      facts.row_findings.clear();
      facts.findings.assign(
          1, {FormatAddress(record.address), 0, Severity::kWarning,
              "HORAX.DAT holds it again in record " + Decimal(reader.count()) +
                  ": HORAX reads and updates only its first record, and the "
                  "group sums count every one"});
    } else {
      MakeFacts(node.rules, maker, record, reader.count(), selected, facts);
    }
    // Stopping skips everything after the loop: the read error, the addresses without a record
    // and, without groups_first, the groups.
    if (!visit.address(facts)) return reader.count();
  }
  // The two walks can fail independently. An error of the second is reported with its own count;
  // that of the first only when the second met none.
  const bool stopped_early = reader.error() == kOk && first_error != kOk;
  const DosError error = stopped_early ? first_error : reader.error();
  if (error != kOk) {
    const std::uint64_t count = stopped_early ? first_count : reader.count();
    visit.finding({std::string(kTotalsFileName), 0, Severity::kWarning,
                   "its copy could not be read to the end (" +
                       files.ErrorText(error) + "): only its first " +
                       Decimal(count) + " records are shown"});
  }
  for (std::size_t i = 0; i < selection.addresses.size(); ++i) {
    const NodeAddress& a = selection.addresses[i];
    // Also skips an address asked for earlier in the list: for A, B, A the search at index 2 finds
    // the first A, so A is reported once.
    if (named_seen[i] ||
        std::find(selection.addresses.begin(), selection.addresses.begin() + i,
                  a) != selection.addresses.begin() + i) {
      continue;
    }
    TotalsRecord empty;
    empty.address = a;
    maker.Select(a, &selected);
    // Number 0 makes MakeFacts say that there is no record. The rows are worked out from zero
    // counters, and nothing is added to the group sums.
    MakeFacts(node.rules, maker, empty, 0, selected, facts);
    if (!visit.address(facts)) return reader.count();
  }
  // The sums are complete only now, after the last record has been counted.
  if (!visit.groups_first) visit.groups(counts.Take());
  return reader.count();
}

}  // namespace horax
