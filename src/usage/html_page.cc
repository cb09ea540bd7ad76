// Making the page and writing it whole.
#include "usage/html_page.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "accounting/statistics_report.h"
#include "config/control_file.h"
#include "limits/rule_file.h"
#include "platform/whole_file.h"
#include "runtime/event_log.h"
#include "text/number.h"
#include "usage/row_text.h"

namespace horax {
namespace {

constexpr std::string_view kStyle = R"css(
:root{--ink:#1d2530;--muted:#5b6675;--line:#dde2e8;--bg:#f6f7f9;--card:#fff;
--track:#e6eaef;--used:#4b79a8;--near:#c28a1e;--over:#b8453a}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;background:var(--bg);color:var(--ink);
font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Helvetica Neue",Arial,sans-serif}
main{max-width:58rem;margin:0 auto;padding:1.25rem 1rem 2.5rem}
h1{font-size:1.45rem;line-height:1.25;margin:.25rem 0 .35rem}
h2{font-size:1.1rem;margin:2rem 0 .5rem;padding-bottom:.25rem;border-bottom:1px solid var(--line)}
h3{font-size:1rem;margin:0}
p{margin:.3rem 0}
.muted,.meta{color:var(--muted)}
.meta{margin:0;font-size:.92rem}
.num,.figures,.counters,table{font-variant-numeric:tabular-nums}
.summary{display:flex;flex-wrap:wrap;gap:.4rem;margin:.9rem 0 0;padding:0;list-style:none}
.summary li{background:var(--card);border:1px solid var(--line);border-radius:999px;padding:.15rem .7rem;font-size:.9rem}
.summary a{color:inherit;text-decoration:none}
.summary .over{border-color:#e5c1bc;color:#8a2f25}
.summary .near{border-color:#ead5a8;color:#7a5510}
.legend{font-size:.9rem;color:var(--muted);max-width:44rem}
.card{background:var(--card);border:1px solid var(--line);border-radius:10px;padding:.7rem .9rem .6rem;margin:.65rem 0;break-inside:avoid;page-break-inside:avoid}
.head{display:flex;flex-wrap:wrap;align-items:baseline;gap:.25rem .6rem}
.addr{font-weight:650;letter-spacing:.01em}
.counters{font-size:.88rem;color:var(--muted);margin:.1rem 0 .35rem}
.groups{font-size:.85rem;color:var(--muted);margin:.4rem 0 .1rem}
.groups a{color:inherit}
.tag{font-size:.75rem;padding:.05rem .5rem;border-radius:999px;background:#eef1f5;color:var(--muted);white-space:nowrap}
.tag.listed{background:#f6e3e0;color:#8a2f25}
.tag.state-over{background:var(--over);color:#fff}
.tag.state-near{background:#f5e6c6;color:#6b4a0c}
.rule{display:grid;grid-template-columns:minmax(10rem,15rem) minmax(6rem,1fr) minmax(8.5rem,10rem);gap:.1rem .9rem;align-items:center;padding:.35rem 0;border-top:1px solid #eef1f4}
.rule:first-of-type{border-top:0}
.what{font-size:.9rem;line-height:1.3}
.what b{font-weight:600}
.what small,.figures small{display:block;color:var(--muted);font-size:.78rem}
svg.bar{display:block;width:100%;height:.6rem;border-radius:4px;overflow:hidden}
svg.bar .track{fill:var(--track)}
svg.bar .used{fill:var(--used)}
.near svg.bar .used{fill:var(--near)}
.over svg.bar .used{fill:var(--over)}
.figures{text-align:right;font-size:.9rem;line-height:1.3}
.figures .left{font-weight:600}
.over .figures .left{color:var(--over)}
.near .figures .left{color:#8a6210}
.members{margin:.45rem 0 0;padding:0;list-style:none;display:grid;grid-template-columns:repeat(auto-fill,minmax(12rem,1fr));gap:0 1.5rem;font-size:.88rem}
.members li{display:flex;justify-content:space-between;gap:.5rem;border-bottom:1px dotted var(--line)}
details summary{cursor:pointer;color:var(--muted);font-size:.88rem;margin-top:.35rem}
.entries{margin:.35rem 0 0;padding:.4rem .6rem;background:#f3f5f8;border-radius:6px;font:.85rem/1.45 ui-monospace,SFMono-Regular,Menlo,Consolas,monospace;white-space:pre-wrap;word-break:break-all}
.scroll{overflow-x:auto;border:1px solid var(--line);border-radius:10px;background:var(--card)}
table{border-collapse:collapse;font-size:.88rem;width:100%}
th,td{padding:.3rem .6rem;text-align:right;white-space:nowrap;border-bottom:1px solid #eef1f4}
th:first-child,td:first-child{text-align:left;position:sticky;left:0;background:var(--card)}
thead th{color:var(--muted);font-weight:600}
td.none{color:#aab2bd}
.notes{padding-left:1.2rem;font-size:.9rem}
.notes .where{font-weight:600}
.notes .warning .kind,.notes .error .kind{color:var(--over)}
footer{margin-top:2.5rem;font-size:.82rem;color:var(--muted)}
@media (max-width:40rem){
main{padding:.9rem .7rem 2rem}
h1{font-size:1.25rem}
.rule{grid-template-columns:1fr auto;gap:.15rem .6rem}
.rule svg.bar{grid-column:1/-1;grid-row:2}
.card{padding:.6rem .7rem .5rem}
}
@media print{
body{background:#fff;font-size:10pt}
main{max-width:none;padding:0}
.card,.scroll{border-color:#bbb}
.summary li{border-color:#bbb}
details>summary{display:none}
details>*{display:block}
a{color:inherit;text-decoration:none}
}
)css";

// Text for the page, with the characters HTML gives a meaning escaped.
void Escape(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

std::string Stamp(const DateTime& t) {
  return DateStamp(t) + " " + TimeStamp(t);
}

// How a figure stands against its limit.
enum class State { kWithin, kNear, kOver, kNever };

State StateOf(std::int64_t value, std::int32_t limit) {
  if (NeverFires(limit)) return State::kNever;
  std::int64_t left = TimeLeft(static_cast<std::int32_t>(value), limit);
  if (left < 0) return State::kOver;
  if (limit > 0 && left * 10 <= limit) return State::kNear;
  return State::kWithin;
}

std::string_view StateClass(State state) {
  switch (state) {
    case State::kOver:
      return "over";
    case State::kNear:
      return "near";
    case State::kWithin:
    case State::kNever:
      break;
  }
  return "within";
}

std::string Permille(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", fraction * 1000);
  return text;
}

std::string AddressId(const NodeAddress& a) {
  return "a-" + Decimal(a.zone) + "-" + Decimal(a.net) + "-" + Decimal(a.node) +
         "-" + Decimal(a.point);
}

class Page {
 public:
  explicit Page(const PageInput& in)
      : in_(in),
        rules_(in.node.rules.rules),
        maker_(in.node.rules, in.entries) {}

  std::string Make() {
    const std::string own = FormatAddress(in_.node.settings.own_address);
    out_ +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
        "charset=\"utf-8\">\n<meta name=\"viewport\" "
        "content=\"width=device-width, initial-scale=1\">\n<meta "
        "name=\"generator\" content=\"horax-usage\">\n<title>Time left at ";
    Escape(out_, own);
    out_ += "</title>\n<style>";
    out_ += kStyle;
    out_ += "</style>\n</head>\n<body>\n<main>\n<header>\n<h1>Time left at ";
    Escape(out_, own);
    out_ += "</h1>\n<p class=\"meta\">Made " + Stamp(in_.made) + " &middot; ";
    Period();
    out_ += "</p>\n";
    Summary();
    out_ += "</header>\n";
    Addresses();
    Groups();
    Lists();
    Months();
    Notes();
    out_ +=
        "<footer>Made by horax-usage from HORAX.CTL, HORAX.LIM, HORAX.DAT and "
        "the list files of the node directory, read as HORAX reads them; it "
        "changes none of them. A rule fires when its counter is greater than "
        "its limit.</footer>\n</main>\n</body>\n</html>\n";
    return std::move(out_);
  }

 private:
  void Period() {
    const PeriodStart& p = in_.period;
    const std::string& log = in_.node.settings.log_file;
    switch (p.source) {
      case PeriodStart::Source::kReset:
        out_ += "<span id=\"period\">Period since " + p.stamp +
                "</span> (the last RESET in ";
        Escape(out_, log);
        out_ += ")";
        return;
      case PeriodStart::Source::kLogBegin:
        out_ += "<span id=\"period\">Period since " + p.stamp +
                " or earlier</span> (";
        Escape(out_, log);
        out_ += " begins then and tells of no RESET)";
        return;
      case PeriodStart::Source::kUnknown:
        break;
    }
    out_ += "<span id=\"period\">Start of the period not known</span> (";
    Escape(out_, log);
    out_ += p.error == kOk ? " tells of no run)" : " cannot be read)";
  }

  void Summary() {
    std::size_t over = 0;
    std::size_t near = 0;
    for (const AddressUsage& a : in_.view.addresses) {
      if (a.least_left == kNothingLeft) continue;
      if (a.least_left < 0) {
        ++over;
      } else if (a.near) {
        ++near;
      }
    }
    out_ += "<ul class=\"summary\">\n";
    Chip("", Count(in_.view.addresses.size(), "address", "addresses"),
         "#addresses");
    if (over > 0) {
      Chip("over", Count(over, "over a limit", "over a limit"), "#addresses");
    }
    if (near > 0) {
      Chip("near", Count(near, "near a limit", "near a limit"), "#addresses");
    }
    Chip("", Count(rules_.size(), "limit rule", "limit rules"), "");
    if (!in_.view.groups.empty()) {
      Chip("", Count(in_.view.groups.size(), "group", "groups"), "#groups");
    }
    Chip("", Count(in_.node.lists.size(), "list", "lists"), "#lists");
    if (!in_.reports.empty()) {
      Chip("", Count(in_.reports.size(), "kept month", "kept months"),
           "#months");
    }
    if (!in_.findings.empty()) {
      Chip("", Count(in_.findings.size(), "note", "notes"), "#notes");
    }
    out_ += "</ul>\n";
  }

  void Chip(std::string_view cls, const std::string& text,
            std::string_view link) {
    out_ += "<li";
    if (!cls.empty()) out_ += " class=\"" + std::string(cls) + "\"";
    out_ += ">";
    if (!link.empty()) out_ += "<a href=\"" + std::string(link) + "\">";
    out_ += text;
    if (!link.empty()) out_ += "</a>";
    out_ += "</li>\n";
  }

  static std::string Count(std::size_t n, std::string_view one,
                           std::string_view many) {
    return Decimal(static_cast<std::int64_t>(n)) + " " +
           std::string(n == 1 ? one : many);
  }

  // What a rule compares, in words.
  static std::string Compares(const UsageRule& rule, NextSession session) {
    if (rule.kind->group) {
      switch (rule.kind->counter) {
        case RuleCounter::kTimeIn:
          return "the group's time in";
        case RuleCounter::kTimeOut:
          return "the group's time out";
        default:
          return "the group's total time";
      }
    }
    switch (session) {
      case NextSession::kInbound:
        return "time in";
      case NextSession::kOutbound:
        return "time out";
      case NextSession::kAny:
        break;
    }
    return "total time";
  }

  // For LIMITIN and LIMITOUT, which session the bar is for.
  static std::string_view After(const UsageRule& rule, NextSession session) {
    if (rule.kind->counter != RuleCounter::kSessionDirection) return "";
    return session == NextSession::kInbound
               ? " &middot; after an inbound session"
               : " &middot; after an outbound session";
  }

  // One rule's bar: what it compares, the bar, the time left.
  void Bar(const UsageRule& rule, NextSession session, std::int32_t value,
           Listed listed, std::string_view extra) {
    const std::int32_t limit = rule.argument.limit;
    const State state = StateOf(value, limit);
    const std::int64_t left = TimeLeft(value, limit);
    out_ += "<div class=\"rule " + std::string(StateClass(state)) +
            "\" data-line=\"" + Decimal(rule.line) + "\" data-keyword=\"" +
            std::string(rule.kind->keyword) + "\" data-session=\"" +
            std::string(SessionName(session)) + "\" data-value=\"" +
            Decimal(value) + "\" data-limit=\"" + Decimal(limit) +
            "\" data-left=\"" + Decimal(left) + "\">\n";
    out_ += "<div class=\"what\"><b>" + std::string(rule.kind->keyword) +
            "</b> " + Compares(rule, session) + "<small>line " +
            Decimal(rule.line) + " &rarr; ";
    Escape(out_, rule.target.list_file);
    if (listed == Listed::kYes) out_ += ", on it";
    if (listed == Listed::kUnknown) out_ += ", unreadable";
    out_ += After(rule, session);
    out_ += extra;
    out_ += "</small></div>\n";
    const double fraction = BarFraction(value, limit);
    out_ +=
        "<svg class=\"bar\" viewBox=\"0 0 1000 10\" "
        "preserveAspectRatio=\"none\" role=\"img\" aria-label=\"" +
        Decimal(value) + " of " + Decimal(limit) +
        " seconds\"><rect class=\"track\" width=\"1000\" "
        "height=\"10\"/><rect class=\"used\" width=\"" +
        Permille(fraction) + "\" height=\"10\"/></svg>\n";
    out_ += "<div class=\"figures\"><span class=\"left\">";
    if (state == State::kNever) {
      out_ += "never fires";
    } else if (left < 0) {
      out_ += HoursMinutes(-left) + " over";
    } else {
      out_ += HoursMinutes(left) + " left";
    }
    out_ += "</span><small>" + HoursMinutes(value) + " of " +
            HoursMinutes(limit) + "</small></div>\n</div>\n";
  }

  void Addresses() {
    const UsageView& view = in_.view;
    out_ +=
        "<section id=\"addresses\">\n<h2>Addresses, least time left "
        "first</h2>\n";
    out_ +=
        "<p class=\"legend\">Each bar is a counter that a limit rule compares "
        "against its limit; the time left is how many seconds of sessions "
        "the counter may still take before the rule fires and adds its entry "
        "to its list. LIMITIN and LIMITOUT compare the counter of the "
        "session's own direction: they have a bar for each.</p>\n";
    if (view.addresses.empty()) {
      out_ += "<p class=\"muted\">";
      out_ += view.records == 0 ? "HORAX.DAT holds no record."
                                : "No address of HORAX.DAT is asked for.";
      out_ += "</p>\n";
    }
    std::size_t shown = std::min(view.addresses.size(), kMaxPageAddresses);
    for (std::size_t i = 0; i < shown; ++i) Address(view.addresses[i]);
    if (shown < view.addresses.size()) {
      out_ += "<p class=\"muted\">" +
              Count(view.addresses.size() - shown, "more address",
                    "more addresses") +
              ", with more time left, are not drawn here; horax-usage shows "
              "them all as text, and horax-usage --tsv as lines for "
              "scripts.</p>\n";
    }
    out_ += "</section>\n";
  }

  void Address(const AddressUsage& a) {
    maker_.RowsOf(a.record, &made_);
    const std::vector<UsageRow>& rows = made_.rows;
    const std::vector<Membership>& groups = made_.groups;
    State worst = State::kWithin;
    std::set<std::string> lists;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      State s = StateOf(rows[i].value, rules_[rows[i].rule].argument.limit);
      if (s == State::kOver || (s == State::kNear && worst != State::kOver)) {
        worst = s;
      }
      if (rows[i].listed == Listed::kYes) {
        lists.insert(rules_[rows[i].rule].target.list_file);
      }
    }
    const std::string address = FormatAddress(a.record.address);
    out_ += "<article class=\"card address\" id=\"" +
            AddressId(a.record.address) + "\" data-address=\"" + address +
            "\" data-rows=\"" +
            Decimal(static_cast<std::int64_t>(rows.size())) +
            "\">\n<div class=\"head\"><h3 class=\"addr\">" + address + "</h3>";
    if (worst == State::kOver) {
      out_ += "<span class=\"tag state-over\">over a limit</span>";
    } else if (worst == State::kNear) {
      out_ += "<span class=\"tag state-near\">near a limit</span>";
    }
    for (const std::string& list : lists) {
      out_ += "<span class=\"tag listed\">on ";
      Escape(out_, list);
      out_ += "</span>";
    }
    out_ += "</div>\n<p class=\"counters\">";
    if (a.number == 0) {
      out_ += "no record in HORAX.DAT yet";
    } else {
      out_ += "in " + HoursMinutes(a.record.time_in) + " &middot; out " +
              HoursMinutes(a.record.time_out) + " &middot; total " +
              HoursMinutes(a.record.total_time);
    }
    out_ += "</p>\n";
    if (rows.empty() && groups.empty()) {
      out_ += "<p class=\"muted\">No limit rule selects it.</p>\n";
    }
    for (const UsageRow& row : rows) {
      Bar(rules_[row.rule], row.session, row.value, row.listed, "");
    }
    if (!groups.empty()) {
      out_ += "<p class=\"groups\">In the group";
      if (groups.size() > 1) out_ += 's';
      for (std::size_t i = 0; i < groups.size(); ++i) {
        const Membership& m = groups[i];
        const UsageRule& rule = rules_[m.rule];
        out_ += i == 0 ? " " : ", ";
        out_ += "<a href=\"#g-" + Decimal(rule.line) + "\">" +
                std::string(rule.kind->keyword) + " of line " +
                Decimal(rule.line) + "</a> (its share " +
                HoursMinutes(m.share) + ")";
      }
      out_ += "</p>\n";
    }
    out_ += "</article>\n";
  }

  void Groups() {
    const UsageView& view = in_.view;
    if (view.groups.empty()) return;
    out_ +=
        "<section id=\"groups\">\n<h2>Groups</h2>\n<p "
        "class=\"legend\">A group rule sums a counter over every address "
        "of HORAX.DAT that its masks select, and fires after any session "
        "(of any address) while the sum is over its limit. GROUPIN sums "
        "the time in, which only inbound sessions raise; GROUPOUT the "
        "time out.</p>\n";
    for (const GroupUsage& g : view.groups) {
      const UsageRule& rule = rules_[g.sum.rule];
      out_ += "<article class=\"card group\" id=\"g-" + Decimal(rule.line) +
              "\" data-line=\"" + Decimal(rule.line) + "\" data-members=\"" +
              Decimal(static_cast<std::int64_t>(g.sum.members)) +
              "\">\n<div class=\"head\"><h3>";
      Escape(out_, rule.argument.mask_list.empty() ? "(no masks)"
                                                   : rule.argument.mask_list);
      out_ += "</h3>";
      if (g.sum.listed == Listed::kYes) {
        out_ += "<span class=\"tag listed\">on ";
        Escape(out_, rule.target.list_file);
        out_ += "</span>";
      }
      out_ += "</div>\n<p class=\"counters\">" +
              Count(g.sum.members, "address", "addresses") + "</p>\n";
      Bar(rule, GroupSession(rule), g.sum.sum, g.sum.listed, "");
      if (!g.members.empty()) {
        std::size_t shown = g.members.size();
        bool fold = shown > 12;
        if (fold) {
          out_ += "<details><summary>The " +
                  Count(shown, "address", "addresses") +
                  ", the largest share first</summary>\n";
        }
        out_ += "<ul class=\"members\">\n";
        for (std::size_t i = 0; i < shown; ++i) {
          out_ += "<li><span>" + FormatAddress(g.members[i].address) +
                  "</span><span class=\"num\">" +
                  HoursMinutes(g.members[i].share) + "</span></li>\n";
        }
        out_ += "</ul>\n";
        if (shown < g.sum.members) {
          out_ +=
              "<p class=\"muted\">and " +
              Count(g.sum.members - shown, "more address", "more addresses") +
              " with smaller shares</p>\n";
        }
        if (fold) out_ += "</details>\n";
      }
      out_ += "</article>\n";
    }
    out_ += "</section>\n";
  }

  void Lists() {
    const std::vector<ListFile>& lists = in_.node.lists;
    if (lists.empty()) return;
    out_ += "<section id=\"lists\">\n<h2>Lists</h2>\n";
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const ListFile& list = lists[i];
      bool negated = false;
      for (std::size_t r = 0; r < rules_.size(); ++r) {
        if (in_.node.rules.list_of[r] == static_cast<int>(i)) {
          negated = rules_[r].target.negated;
        }
      }
      out_ += "<article class=\"card list\">\n<div class=\"head\"><h3>";
      Escape(out_, list.name.empty() ? "(no name)" : list.name);
      out_ += "</h3><span class=\"tag\">";
      out_ +=
          negated ? "negated: everybody but its entries" : "plain: its entries";
      out_ += "</span></div>\n";
      if (list.error != kOk) {
        out_ += "<p class=\"muted\">Cannot be read (DOS error " +
                Decimal(list.error) + ").</p>\n";
      } else if (!list.exists) {
        out_ += "<p class=\"muted\">Not there yet.</p>\n";
      } else if (list.lines.empty()) {
        out_ += "<p class=\"muted\">Empty.</p>\n";
      } else {
        bool fold = list.lines.size() > 12;
        out_ += "<p class=\"counters\">" +
                Count(list.lines.size(), "line", "lines") + "</p>\n";
        if (fold) out_ += "<details><summary>Its lines</summary>\n";
        // The lines as they stand, blanks and all: HORAX compares them so.
        out_ += "<pre class=\"entries\">";
        for (const std::string& line : list.lines) {
          Escape(out_, line);
          out_ += "\n";
        }
        out_ += "</pre>\n";
        if (fold) out_ += "</details>\n";
      }
      out_ += "</article>\n";
    }
    out_ += "</section>\n";
  }

  void Months() {
    out_ += "<section id=\"months\">\n<h2>Past months</h2>\n";
    if (in_.reports.empty()) {
      out_ +=
          "<p class=\"muted\">The node directory keeps no report of the last "
          "twelve months (stat-YYYY-MM.sta, as the monthly job keeps "
          "HORAX.STA).</p>\n</section>\n";
      return;
    }
    out_ +=
        "<p class=\"legend\">Total time of each address in the months the "
        "monthly job kept (stat-YYYY-MM.sta), and in this period.</p>\n";
    // Rows: the addresses shown above, then those only the months know.
    std::vector<NodeAddress> order;
    std::set<std::uint64_t> known;
    for (const AddressUsage& a : in_.view.addresses) {
      const NodeAddress& address = a.record.address;
      if (known.insert(AddressKey(address)).second) order.push_back(address);
    }
    std::vector<std::map<std::uint64_t, std::int32_t>> totals(
        in_.reports.size());
    std::vector<NodeAddress> others;
    for (std::size_t m = 0; m < in_.reports.size(); ++m) {
      for (const TotalsRecord& row : in_.reports[m].rows) {
        std::uint64_t key = AddressKey(row.address);
        totals[m].emplace(key, row.total_time);
        if (Shows(in_.selection, row.address) && known.insert(key).second) {
          others.push_back(row.address);
        }
      }
    }
    std::sort(others.begin(), others.end(),
              [](const NodeAddress& a, const NodeAddress& b) {
                return AddressKey(a) < AddressKey(b);
              });
    order.insert(order.end(), others.begin(), others.end());
    if (order.size() > kMaxPageAddresses) order.resize(kMaxPageAddresses);
    std::map<std::uint64_t, const AddressUsage*> now;
    for (const AddressUsage& a : in_.view.addresses) {
      if (a.number != 0) now.emplace(AddressKey(a.record.address), &a);
    }
    out_ += "<div class=\"scroll\"><table>\n<thead><tr><th>address</th>";
    for (const KeptReport& r : in_.reports) {
      out_ += "<th>" + Decimal(r.year) + "-" +
              TwoDigits(static_cast<unsigned>(r.month)) + "</th>";
    }
    out_ += "<th>now</th></tr></thead>\n<tbody>\n";
    for (const NodeAddress& address : order) {
      std::uint64_t key = AddressKey(address);
      out_ += "<tr><td>" + FormatAddress(address) + "</td>";
      for (std::size_t m = 0; m < in_.reports.size(); ++m) {
        auto it = totals[m].find(key);
        if (it == totals[m].end()) {
          out_ += "<td class=\"none\">&ndash;</td>";
        } else {
          out_ += "<td>" + HoursMinutes(it->second) + "</td>";
        }
      }
      auto it = now.find(key);
      if (it == now.end()) {
        out_ += "<td class=\"none\">&ndash;</td>";
      } else {
        out_ += "<td>" + HoursMinutes(it->second->record.total_time) + "</td>";
      }
      out_ += "</tr>\n";
    }
    out_ += "</tbody></table></div>\n</section>\n";
  }

  void Notes() {
    if (in_.findings.empty()) return;
    static constexpr std::string_view kKinds[] = {"note", "warning", "error"};
    out_ += "<section id=\"notes\">\n<h2>Notes</h2>\n<ul class=\"notes\">\n";
    for (const Finding& f : in_.findings) {
      std::string_view kind = kKinds[static_cast<int>(f.severity)];
      out_ += "<li class=\"" + std::string(kind) + "\"><span class=\"where\">";
      Escape(out_, f.file);
      if (f.line > 0) out_ += ":" + Decimal(f.line);
      out_ +=
          "</span>: <span class=\"kind\">" + std::string(kind) + "</span>: ";
      Escape(out_, f.text);
      out_ += "</li>\n";
    }
    out_ += "</ul>\n</section>\n";
  }

  const PageInput& in_;
  const std::vector<UsageRule>& rules_;
  RowMaker maker_;
  AddressRows made_;
  std::string out_;
};

// The files of the node a page must not take the place of.
bool IsNodeFile(const UsageNode& node, std::string_view name) {
  std::string key = ListKey(name);
  std::vector<std::string_view> names = {
      kControlFileName,    kRulesFileName,         kTotalsFileName,
      kStatisticsFileName, node.settings.log_file, node.settings.flag_file};
  for (std::string_view n : names) {
    if (!n.empty() && ListKey(n) == key) return true;
  }
  for (const std::string& list : node.rules.lists) {
    if (ListKey(list) == key) return true;
  }
  return false;
}

// The page before is replaced in one step: whoever opens the name meanwhile
// finds the old page or the new one, never a part of one. The page's
// directory may be written by others (a web server's): its temporary gets
// a name of its own, so that two runs never share one and nothing planted
// there is written through.
DosError WritePage(FileSystem& files, const std::string& name,
                   const std::string& page) {
  return WriteWholeFile(files, name, page, WholeFileMode::kReplace,
                        TemporaryName::kUnique)
      .error;
}

}  // namespace

double BarFraction(std::int64_t value, std::int32_t limit) {
  if (limit <= 0) return value > limit ? 1.0 : 0.0;
  if (value <= 0) return 0.0;
  return std::min(1.0, static_cast<double>(value) / limit);
}

std::string UsagePage(const PageInput& input) { return Page(input).Make(); }

PageResult WriteUsagePage(FileSystem& files, Clock& clock,
                          const std::string& name, const UsageNode& node,
                          const ListEntries& entries, const UsageView& view,
                          const Selection& selection) {
  PageResult result;
  result.findings = view.findings;
  if (IsNodeFile(node, name)) {
    result.error = kAccessDenied;
    result.message = "The page is not written to " + name +
                     ", which is a file of the node: name another file.";
    return result;
  }
  DateTime made = clock.Now();
  PageInput input{node, entries, view, selection, made, {}, {}, {}};
  input.period = FindPeriodStart(files, node.settings.log_file);
  if (input.period.error != kOk) {
    result.findings.push_back({node.settings.log_file, 0, Severity::kWarning,
                               "cannot be read (DOS error " +
                                   Decimal(input.period.error) +
                                   "): when the period began is not known"});
  }
  input.reports = ReadKeptReports(files, made, &result.findings);
  input.findings = result.findings;
  result.error = WritePage(files, name, UsagePage(input));
  result.message = result.error == kOk
                       ? "Page written to " + name + "."
                       : "The page cannot be written to " + name +
                             " (DOS error " + Decimal(result.error) + ").";
  return result;
}

}  // namespace horax
