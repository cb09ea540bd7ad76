/*
 * Checks the page that UsagePage makes as plain text: regular expressions pick out the bars, and
 * searches for exact pieces cover the rest. A test fills a fake node directory, lets MakeView read
 * it and work out the view, and has PageOf put that view and a fixed time into a PageInput. The
 * period and the past reports are handed over ready made, so these tests do not depend on reading
 * a log or report files. Many expected figures follow from the counters in PageNode, so a change
 * there has to be carried into the expected strings.
 */
#include "usage/html_page.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// Keeps alive together what a PageInput is made from. The entries hold references to the rules and
// lists inside node, so a Made has to stay where it was built: moving node elsewhere would leave
// them pointing at the old place. That is why MakeView builds it on the heap and hands out the
// pointer.
struct Made {
  UsageNode node;
  std::unique_ptr<ListEntries> entries;
  Selection selection;
  UsageView view;
};

std::unique_ptr<Made> MakeView(FakeFileSystem& files,
                               const std::vector<std::string>& args = {}) {
  auto made = std::make_unique<Made>();
  // The order of these steps matters: ListEntries goes through node.rules and node.lists in its
  // constructor, and the view is worked out from the node, the entries and the selection, so each
  // has to be complete before it is used.
  made->node = ReadUsageNode(files, false);
  made->entries =
      std::make_unique<ListEntries>(made->node.rules, made->node.lists);
  made->selection = SelectionOf(args, made->node.settings.own_address);
  made->view = MakeUsageView(files, made->node, *made->entries, made->selection,
                             kMaxPageAddresses);
  return made;
}

std::string PageOf(const Made& m, PeriodStart period = {},
                   std::vector<KeptReport> reports = {}) {
  // The values are given by position and have to follow the order of PageInput's fields. The time
  // is fixed, so a test can expect "Made 31/01/2026 23:59:00" on whatever day it runs.
  PageInput input{m.node,
                  *m.entries,
                  m.view,
                  m.selection,
                  {2026, 1, 31, 23, 59, 0},
                  period,
                  std::move(reports),
                  m.view.findings};
  return UsagePage(input);
}

// A small node with one address over its limit, one idle and one in another net: 2:5020/1000.0 has
// used 4800 + 900 = 5700 seconds, 300 more than LIMITALL ALL allows, 2:5020/2000.0 has a record
// with nothing used, and 2:5030/1.0 lies outside 2:5020.
FakeFileSystem PageNode() {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  files.SetFile(
      "HORAX.LIM",
      Dos({"LIST A<B&\"C'.LST", "LIMITALL ALL 5400", "LIMITIN *.* 2400",
           "LIST OVER.LST", "LIMITALL 1000 0", "GROUPALL 2:5020/*.* -5"}));
  files.SetFile("HORAX.DAT", TotalsBytes({{{2, 5020, 1000, 0}, 4800, 900, 5700},
                                          {{2, 5020, 2000, 0}, 0, 0, 0},
                                          {{2, 5030, 1, 0}, 10, 20, 30}}));
  files.SetFile("OVER.LST", Dos({" 2:5020/1000.0", "<b>not bold</b>"}));
  return files;
}

TEST(HtmlPageTest, BarsInProportionForEveryAddressAndRule) {
  // The fraction is value over limit, kept within 0 and 1: 2700 of 5400 gives 0.5, 5700 of 5400
  // stays at 1 and -5 of 100 at 0. A limit of zero or below gives no such share: the bar is then
  // full once the value is above the limit (0 against -5) and empty when both are equal (-5
  // against -5).
  const struct {
    std::int64_t value;
    std::int32_t limit;
    double fraction;
  } cases[] = {{0, 5400, 0},    {2700, 5400, 0.5}, {5400, 5400, 1},
               {5700, 5400, 1}, {-5, 100, 0},      {1, 0, 1},
               {0, 0, 0},       {0, -5, 1},        {-5, -5, 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(BarFraction(c.value, c.limit), c.fraction)
        << c.value << " " << c.limit;
  }

  FakeFileSystem files = PageNode();
  std::unique_ptr<Made> m = MakeView(files);
  std::string page = PageOf(*m);
  // Each address's article holds as many bars as it has rows, each drawn
  // to its fraction.
  static const std::regex kArticle(
      R"re(<article class="card address" id="[^"]*" data-address="([^"]*)" data-rows="(\d+)">([\s\S]*?)</article>)re");
  // [\s\S] is used because a dot stops at line ends, and *? takes the nearest rect, so a value is
  // not paired with the width of a later bar. The value, the limit and the time left may each be
  // negative.
  static const std::regex kBar(
      R"re(data-value="(-?\d+)" data-limit="(-?\d+)" data-left="(-?\d+)">[\s\S]*?<rect class="used" width="([0-9.]+)")re");
  std::vector<std::string> seen;
  // A default-made sregex_iterator marks the end of any search, so the inner loop can share this
  // one.
  for (std::sregex_iterator it(page.begin(), page.end(), kArticle), end;
       it != end; ++it) {
    // Held in a string of its own for the whole inner loop: sregex_iterator keeps iterators into
    // the text it searches, so a temporary would be gone after the first match.
    std::string body = (*it)[3];
    int bars = 0;
    for (std::sregex_iterator b(body.begin(), body.end(), kBar); b != end;
         ++b, ++bars) {
      std::int64_t value = std::stoll((*b)[1]);
      std::int32_t limit = std::stoi((*b)[2]);
      // The time left goes below zero when a limit is passed: 5400 - 5700 is -300.
      EXPECT_EQ(std::stoll((*b)[3]), limit - value);
      // Bars are drawn on a scale of 1000 units, so a half-used limit is 500 wide. The tolerance
      // leaves room for a width written with one decimal.
      EXPECT_NEAR(std::stod((*b)[4]), 1000 * BarFraction(value, limit), 0.05);
    }
    // Ties the matches to the count the article itself states; without this, a bar that kBar fails
    // to match would simply go unchecked.
    EXPECT_EQ(bars, std::stoi((*it)[2])) << (*it)[1];
    seen.push_back((*it)[1].str() + " " + std::to_string(bars));
  }
  // Group rules have their bars with their groups.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "2:5020/1000.0 4", "2:5020/2000.0 3", "2:5030/1.0 1"}));
  // The share is the address's total in hours and minutes: 5700 seconds are 95 minutes, 1:35.
  EXPECT_NE(page.find("In the group <a href=\"#g-6\">GROUPALL of line 6</a> "
                      "(its share 1:35)"),
            std::string::npos);
}

TEST(HtmlPageTest, SelfContainedAndEscaped) {
  FakeFileSystem files = PageNode();
  std::unique_ptr<Made> m = MakeView(files);
  std::string page = PageOf(*m);
  // The search covers the whole page, style and visible text included, so even a mention of one of
  // these pieces in a comment of the page fails the test.
  for (const char* fetched :
       {"<script", "src=", "http:", "https:", "url(", "@import", "<link",
        "<img", "<iframe", "<object"}) {
    EXPECT_EQ(page.find(fetched), std::string::npos) << fetched;
  }
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
  EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
  EXPECT_NE(page.find("@media print"), std::string::npos);
  EXPECT_NE(page.find("Made 31/01/2026 23:59:00"), std::string::npos);
  // The raw form has to be absent and the escaped form present: a page that dropped the text
  // altogether would pass the first check alone.
  EXPECT_EQ(page.find("A<B"), std::string::npos);
  EXPECT_NE(page.find("A&lt;B&amp;&quot;C&#39;.LST"), std::string::npos);
  EXPECT_EQ(page.find("<b>not bold"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;not bold&lt;/b&gt;"), std::string::npos);
}

TEST(HtmlPageTest, WhenThePeriodBegan) {
  FakeFileSystem files = PageNode();
  std::unique_ptr<Made> m = MakeView(files);
  // The last two cases have the same source and differ in the error alone: kOk means that the log
  // gave no date, kAccessDenied that it could not be read.
  const struct {
    PeriodStart period;
    const char* text;
  } cases[] = {
      {{PeriodStart::Source::kReset, "01/01/2026 00:00:05", kOk},
       "<span id=\"period\">Period since 01/01/2026 00:00:05</span> (the last "
       "RESET in HORAX.LOG)"},
      {{PeriodStart::Source::kLogBegin, "03/01/2026 10:00:00", kOk},
       "<span id=\"period\">Period since 03/01/2026 10:00:00 or "
       "earlier</span> (HORAX.LOG begins then and tells of no RESET)"},
      {{PeriodStart::Source::kUnknown, "", kOk},
       "<span id=\"period\">Start of the period not known</span> (HORAX.LOG "
       "tells of no run)"},
      {{PeriodStart::Source::kUnknown, "", kAccessDenied},
       "<span id=\"period\">Start of the period not known</span> (HORAX.LOG "
       "cannot be read)"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(PageOf(*m, c.period).find(c.text), std::string::npos) << c.text;
  }
}

TEST(HtmlPageTest, PastMonthsSideBySide) {
  FakeFileSystem files = PageNode();
  // The selection covers net 5020 alone. The current totals and the December report both hold
  // 2:5030/1.0, so its absence from the table shows that the selection applies to past months too.
  std::unique_ptr<Made> m = MakeView(files, {"2:5020/*"});
  std::string none = PageOf(*m);
  EXPECT_NE(none.find("The node directory keeps no report of the last twelve "
                      "months"),
            std::string::npos);
  // November was closed twice: a report of each part.
  std::vector<KeptReport> reports = {
      {2025, 11, 1, "stat-2025-11.sta", {{{2, 5020, 1000, 0}, 0, 0, 7200}}},
      {2025, 11, 2, "stat-2025-11-2.sta", {{{2, 5020, 1000, 0}, 0, 0, 120}}},
      {2025,
       12,
       1,
       "stat-2025-12.sta",
       {{{2, 5020, 1000, 0}, 0, 0, 3600},
        {{2, 5020, 7, 0}, 0, 0, 60},
        {{2, 5030, 1, 0}, 0, 0, 60}}},
  };
  std::string page = PageOf(*m, {}, reports);
  // Narrowed to this section because the same addresses occur elsewhere on the page. If the
  // section is missing, find gives npos and substr throws, which fails the test.
  std::string table = page.substr(page.find("<section id=\"months\">"));
  table = table.substr(0, table.find("</section>"));
  EXPECT_NE(table.find("<th>address</th><th>2025-11</th><th>2025-11 (2)</th>"
                       "<th>2025-12</th><th>now</th>"),
            std::string::npos)
      << table;
  // Seconds appear as hours and minutes: 7200 is 2:00, 120 is 0:02, 3600 is 1:00, and the current
  // total of 5700 is 1:35.
  EXPECT_NE(table.find("<tr><td>2:5020/1000.0</td><td>2:00</td><td>0:02</"
                       "td><td>1:00</td><td>1:35</td></tr>"),
            std::string::npos);
  // 2:5020/7.0 occurs in the December report and not in HORAX.DAT. It still gets a row, with a
  // dash instead of 0:00 wherever there is no figure for it, the "now" column included.
  EXPECT_NE(table.find("<tr><td>2:5020/7.0</td><td class=\"none\">&ndash;</"
                       "td><td class=\"none\">&ndash;</td><td>0:01</td><td "
                       "class=\"none\">&ndash;</td></tr>"),
            std::string::npos);
  // Not asked for: 2:5030/1.0 has no row.
  EXPECT_EQ(table.find("2:5030/1.0"), std::string::npos);
}

TEST(HtmlPageTest, AtMostSoManyAddressesAreDrawn) {
  FakeFileSystem files;
  files.SetFile("HORAX.LIM", Dos({"LIMITALL ALL 5400"}));
  std::vector<TotalsRecord> records;
  // The counter has the type of the address field, as an int would not go into the braces below
  // without a narrowing error. Each address uses as many seconds as its node number, so the order
  // by time left is known in advance.
  for (std::uint16_t i = 1; i <= kMaxPageAddresses + 3; ++i) {
    records.push_back({{1, 1, i, 0}, i, 0, i});
  }
  files.SetFile("HORAX.DAT", TotalsBytes(records));
  std::unique_ptr<Made> m = MakeView(files);
  std::string page = PageOf(*m);
  std::size_t articles = 0;
  // Searching on from at + 1 keeps the same article from being found again.
  for (std::size_t at = page.find("<article class=\"card address\"");
       at != std::string::npos;
       at = page.find("<article class=\"card address\"", at + 1)) {
    ++articles;
  }
  EXPECT_EQ(articles, kMaxPageAddresses);
  // The least time left first: the largest counters are drawn.
  EXPECT_NE(page.find("data-address=\"1:1/5003.0\""), std::string::npos);
  // Node 3 has 5400 - 3 = 5397 seconds left and is the first one past the cut; nodes 1 and 2 have
  // still more, which makes the three that the page counts as not drawn.
  EXPECT_EQ(page.find("data-address=\"1:1/3.0\""), std::string::npos);
  EXPECT_NE(page.find("3 more addresses, with more time left, are not drawn"),
            std::string::npos);
}

}  // namespace
}  // namespace horax
