/*
 * Runs CheckRulesFile on rule files held in a fake file system and compares the rows, lists and
 * accounting it returns with tables. The Check helper builds the files and a fixed own address, so
 * the completed masks can be written out in the expected values. One test follows a single file
 * through rows and lists; the other takes short files and looks at the accounting alone. The texts
 * of the findings are not compared here.
 */
#include "check/rules_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"

namespace horax {
namespace {

// `more` holds the list files as name and content. The own address 2:5020/1234.0 fills what a mask
// leaves out: 1000 becomes 2:5020/1000.0 and a lone "." becomes 2:5020/1234.0.
RulesCheck Check(const std::string& rules,
                 std::vector<std::pair<std::string, std::string>> more = {}) {
  FakeFileSystem files;
  files.SetFile("HORAX.LIM", rules);
  for (const auto& [name, content] : more) files.SetFile(name, content);
  Settings settings;
  settings.own_address = NodeAddress{2, 5020, 1234, 0};
  return CheckRulesFile(files, settings);
}

// No words give an empty text, which is what the table expects for rows that are no limit rules.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

TEST(RulesCheckTest, RowsAsTheWalkReadsThem) {
  RulesCheck check =
      Check(Dos({"LIMITIN 1000 2000 3600", "", "!LIST N.LST", " PREFIX  HOLD ",
                 "limitall ALL 5400 ; all", "GROUPIN 2:*/*.* !. $E10", "Foo x",
                 "LIST P.LST", "LIMITOUT 1000.* x"}),
            {{"N.LST", Dos({"All", "HOLD !2:5020/1.0"})}});
  const struct {
    int line;
    const char* keyword;
    bool known;
    const char* masks;
    const char* list;
    bool negated;
    const char* prefix;
    Accounting accounting;
  } expected[] = {
      {1, "LIMITIN", true, "2:5020/1000.0 2:5020/2000.0", "HORAX.LST", false,
       "", Accounting::kSelected},
      {3, "!LIST", true, "", "", false, "", Accounting::kNever},
      {4, "PREFIX", true, "", "", false, "", Accounting::kNever},
      {5, "LIMITALL", true, "ALL", "N.LST", true, "HOLD", Accounting::kRest},
      {6, "GROUPIN", true, "2:*/*.* !2:5020/1234.0", "N.LST", true, "HOLD",
       Accounting::kNever},
      {7, "FOO", false, "", "", false, "", Accounting::kNever},
      {8, "LIST", true, "", "", false, "", Accounting::kNever},
      {9, "LIMITOUT", true, "2:5020/1000.*", "P.LST", false, "HOLD",
       Accounting::kNever},
  };
  // An assertion, as the loop below indexes `expected` by the rows and must not run past its end.
  ASSERT_EQ(check.rows.size(), std::size(expected));
  for (std::size_t i = 0; i < check.rows.size(); ++i) {
    const RuleRow& r = check.rows[i];
    const auto& e = expected[i];
    EXPECT_EQ(r.line, e.line);
    EXPECT_EQ(r.keyword, e.keyword) << r.line;
    EXPECT_EQ(r.known, e.known) << r.line;
    // A row has a limit keyword exactly when the table gives it masks.
    EXPECT_EQ(r.kind != nullptr, std::string(e.masks) != "") << r.line;
    EXPECT_EQ(Joined(r.masks), e.masks) << r.line;
    // The other rows keep the defaults in these fields, so the table's values for them are not
    // compared.
    if (r.kind == nullptr) continue;
    EXPECT_EQ(r.target.list_file, e.list) << r.line;
    EXPECT_EQ(r.target.negated, e.negated) << r.line;
    EXPECT_EQ(r.target.prefix, e.prefix) << r.line;
    EXPECT_EQ(r.accounting, e.accounting) << r.line;
  }
  EXPECT_EQ(check.rows[2].argument, "HOLD");
  // Row 4 is the GROUPIN line, whose limit $E10 is hexadecimal: 14 * 256 + 16 = 3600.
  EXPECT_EQ(check.rows[4].limit.limit, 3600);
  // The limit of LIMITOUT is the word x, which is no number.
  EXPECT_FALSE(check.rows[7].limit.valid);

  const struct {
    const char* name;
    bool negated;
    int named_at, rules;
    NameState state;
    int entries;
  } lists[] = {
      {"HORAX.LST", false, 0, 1, NameState::kMissing, 0},
      {"N.LST", true, 3, 2, NameState::kFile, 1},
      {"P.LST", false, 8, 1, NameState::kMissing, 0},
  };
  ASSERT_EQ(check.lists.size(), std::size(lists));
  for (std::size_t i = 0; i < check.lists.size(); ++i) {
    const ListUse& use = check.lists[i];
    EXPECT_EQ(use.name, lists[i].name);
    EXPECT_EQ(use.negated, lists[i].negated) << use.name;
    EXPECT_EQ(use.named_at, lists[i].named_at) << use.name;
    EXPECT_EQ(use.rules, lists[i].rules) << use.name;
    EXPECT_EQ(use.state, lists[i].state) << use.name;
    EXPECT_EQ(use.entries, lists[i].entries) << use.name;
  }
}

// Which rule accounts the session: the first group rule, or the first
// address rule that selects its address; an address rule that selects
// everybody leaves nothing to the rules below.
TEST(RulesCheckTest, AccountingColumn) {
  // In the third case only 1000 is selected: x is no limit, !3000 only excludes and 01000 selects
  // nothing. The group rule at the end therefore gets the rest, not every session.
  const struct {
    std::vector<std::string_view> rules;
    std::vector<Accounting> expected;
  } cases[] = {
      {{"GROUPIN 1000 10", "LIMITIN ALL 10"},
       {Accounting::kEvery, Accounting::kNever}},
      {{"LIMITALL *:*/*.* 10", "GROUPIN 1000 10"},
       {Accounting::kEvery, Accounting::kNever}},
      {{"LIMITALL 1000 10", "LIMITALL 2000 x", "LIMITALL !3000 10",
        "LIMITALL 01000 10", "GROUPALL 1 1"},
       {Accounting::kSelected, Accounting::kNever, Accounting::kNever,
        Accounting::kNever, Accounting::kRest}},
      {{"LIMITIN ALL !1000 10", "LIMITIN ALL 10"},
       {Accounting::kSelected, Accounting::kRest}},
  };
  for (const auto& c : cases) {
    std::string rules;
    for (std::string_view r : c.rules) rules += std::string(r) + "\r\n";
    RulesCheck check = Check(rules);
    // Each rule has to give one row, or the indexes below would compare the wrong rules.
    ASSERT_EQ(check.rows.size(), c.expected.size()) << rules;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(check.rows[i].accounting, c.expected[i]) << c.rules[i];
    }
  }
}

}  // namespace
}  // namespace horax
