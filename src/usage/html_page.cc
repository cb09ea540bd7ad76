// The page's text.
#include "usage/html_page.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "runtime/event_log.h"
#include "text/number.h"
#include "usage/page_style.h"
#include "usage/row_text.h"

namespace horax {
namespace {

// Text for the page, with the characters HTML gives a meaning escaped: the
// text between them goes in whole.
void Escape(std::string& out, std::string_view text) {
  // The default case continues the loop, so just the five escaped characters reach the appends
  // below. For "a<b" the loop stops at i = 1, writes "a" and "&lt;" and sets plain to 2; the
  // append after the loop then writes "b".
  std::size_t plain = 0;  // where the text not yet written begins
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      case '\'':
        entity = "&#39;";
        break;
      default:
        continue;
    }
    out.append(text.substr(plain, i - plain));
    out.append(entity);
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

std::string Stamp(const DateTime& t) {
  return DateStamp(t) + " " + TimeStamp(t);
}

// How a figure stands against its limit.
enum class State { kWithin, kNear, kOver, kNever };

// The order of the tests matters: a limit that never fires is sorted out before any time left is
// judged. Near means that at most a tenth of a positive limit is left: of 3600 seconds, 360 left
// is near and 361 is within. Nothing left is still near, not over, because a rule fires only above
// its limit. The time left is held in 64 bits, so ten times it cannot overflow.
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
    // A rule that never fires shares the look of one within its limit; Bar() tells the two apart
    // by its words.
    case State::kWithin:
    case State::kNever:
      break;
  }
  return "within";
}

// Written as the page grows: pieces of this size go to the file.
constexpr std::size_t kPiece = 1 << 16;


// Holds one page while it is made: the section methods append to out_, which goes to the writer
// whenever a piece is full and once more at the end. The object keeps references to the input and
// the writer, so both must outlive it. error_ is never set back to kOk, so once a write has failed
// the object writes nothing more.
class Page {
 public:
  Page(const PageInput& in, const PageWriter& write)
      : in_(in),
        write_(write),
        rules_(in.node.rules.rules),
        maker_(in.node.rules, in.entries) {
    // Text is checked against kPiece only between items, so out_ runs past one piece before it is
    // flushed. The second piece of room usually spares a reallocation then.
    out_.reserve(2 * kPiece);
  }

  DosError Make() {
    const std::string own = FormatAddress(in_.node.settings.own_address);
    out_ +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
        "charset=\"utf-8\">\n<meta name=\"viewport\" "
        "content=\"width=device-width, initial-scale=1\">\n<meta "
        "name=\"generator\" content=\"horax-usage\">\n<title>Time left at ";
    Escape(out_, own);
    out_ += "</title>\n<style>";
    out_ += kPageStyle;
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
    // What is left since the last full piece, which may be shorter than kPiece. The error returned
    // covers this write too.
    Flush();
    return error_;
  }

 private:
  // Hands what is made to the writer once it is a piece; after an error,
  // nothing more.
  void Flush() {
    // A failure does not stop the page from being made: the sections run on, but their text is
    // thrown away here, so out_ does not grow without end.
    if (error_ == kOk && !out_.empty()) error_ = write_(out_);
    out_.clear();
  }
  // Called after a whole card, member or table row, so pieces may be longer than kPiece, and a
  // piece may end inside an open section or list. The writer has to join them in order.
  void MaybeFlush() {
    if (out_.size() >= kPiece) Flush();
  }

  void Add(std::string_view text) { out_.append(text); }
  void Number(std::int64_t value) {
    // The longest value, the lowest 64-bit number, takes 20 characters with its sign.
    char text[24];
    out_.append(text, PutSigned(value, text));
  }
  void Hours(std::int64_t seconds) {
    char text[24];
    out_.append(text, PutHoursMinutes(seconds, text));
  }
  void AddressText(const NodeAddress& address) {
    char text[kMaxAddressText];
    out_.append(text, FormatAddressTo(address, text));
  }
  // "a-2-5020-1000-0": an id for an address's card.
  void AddressId(const NodeAddress& a) {
    out_ += "a-";
    Number(a.zone);
    out_ += '-';
    Number(a.net);
    out_ += '-';
    Number(a.node);
    out_ += '-';
    Number(a.point);
  }
  // How much of a bar is filled, in thousandths to one decimal.
  void Permille(double fraction) {
    // The unit is that of the bar's viewBox, which is 1000 wide: a fraction of 0.25 becomes
    // "250.0". std::to_chars writes a point whatever the locale, as SVG needs.
    char text[32];
    const auto [end, error] = std::to_chars(
        text, text + sizeof text, fraction * 1000, std::chars_format::fixed, 1);
    (void)error;  // 32 characters hold every number from 0 to 1000
    out_.append(text, end);
  }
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
    // Two reasons lead to an unknown start: the log was read but had no run in it, or reading it
    // failed. The error tells which.
    out_ += p.error == kOk ? " tells of no run)" : " cannot be read)";
  }

  void Summary() {
    const std::uint64_t over = in_.view.over;
    const std::uint64_t near = in_.view.near;
    out_ += "<ul class=\"summary\">\n";
    Chip("", Count(in_.view.shown, "address", "addresses"), "#addresses");
    if (over > 0) {
      Chip("over", Count(over, "over a limit", "over a limit"), "#addresses");
    }
    if (near > 0) {
      Chip("near", Count(near, "near a limit", "near a limit"), "#addresses");
    }
    Chip("", Count(rules_.size(), "limit rule", "limit rules"), "");
    // Groups() writes no section when there are none, so the chip is left out under the same test;
    // its link would lead nowhere.
    if (!in_.view.groups.empty()) {
      Chip("", Count(in_.view.groups.size(), "group", "groups"), "#groups");
    }
    Chip("", Count(in_.node.lists.size(), "list", "lists"), "#lists");
    if (!in_.reports.empty()) {
      Chip("", Count(in_.reports.size(), "kept month", "kept months"),
           "#months");
    }
    // Notes() leaves its section out under the same test.
    if (!in_.findings.empty()) {
      Chip("", Count(in_.findings.size(), "note", "notes"), "#notes");
    }
    out_ += "</ul>\n";
  }

  // The text goes in unescaped. The callers pass what Count() makes, a number and fixed words,
  // which holds nothing to escape; any other text would have to be escaped first. An empty class
  // or link leaves out its attribute or its anchor.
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

  // Only exactly one takes the singular: "1 address", but "0 addresses" and "5 addresses".
  static std::string Count(std::size_t n, std::string_view one,
                           std::string_view many) {
    return Decimal(static_cast<std::int64_t>(n)) + " " +
           std::string(n == 1 ? one : many);
  }

  // What a rule compares, in words.
  static std::string_view Compares(const UsageRule& rule,
                                   NextSession session) {
    // For a group rule the counter of its kind decides and the session is not looked at; for the
    // others the session picks the words.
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
    // Rules of this kind have a bar for each direction, and without these words the two would read
    // alike. The result holds an HTML entity, so Bar() adds it without escaping.
    if (rule.kind->counter != RuleCounter::kSessionDirection) return "";
    return session == NextSession::kInbound
               ? " &middot; after an inbound session"
               : " &middot; after an outbound session";
  }

  // One rule's bar: what it compares, the bar, the time left.
  void Bar(const UsageRule& rule, NextSession session, std::int32_t value,
           Listed listed) {
    const std::int32_t limit = rule.argument.limit;
    const State state = StateOf(value, limit);
    const std::int64_t left = TimeLeft(value, limit);
    // The data attributes carry the figures as plain seconds, for use by scripts or tests, while
    // the visible text shows them as hours and minutes. The time left keeps its minus sign here
    // when the rule is over its limit.
    Add("<div class=\"rule ");
    Add(StateClass(state));
    Add("\" data-line=\"");
    Number(rule.line);
    Add("\" data-keyword=\"");
    Add(rule.kind->keyword);
    Add("\" data-session=\"");
    Add(SessionName(session));
    Add("\" data-value=\"");
    Number(value);
    Add("\" data-limit=\"");
    Number(limit);
    Add("\" data-left=\"");
    Number(left);
    Add("\">\n<div class=\"what\"><b>");
    Add(rule.kind->keyword);
    Add("</b> ");
    Add(Compares(rule, session));
    Add("<small>line ");
    Number(rule.line);
    Add(" &rarr; ");
    Escape(out_, rule.target.list_file);
    if (listed == Listed::kYes) Add(", on it");
    if (listed == Listed::kUnknown) Add(", unreadable");
    Add(After(rule, session));
    // The viewBox is 1000 units wide to match Permille(), and preserveAspectRatio "none" lets the
    // bar stretch to the width of its place without keeping its height in proportion. The label
    // gives the same figures to readers who do not see the bar.
    Add("</small></div>\n"
        "<svg class=\"bar\" viewBox=\"0 0 1000 10\" "
        "preserveAspectRatio=\"none\" role=\"img\" aria-label=\"");
    Number(value);
    Add(" of ");
    Number(limit);
    Add(" seconds\"><rect class=\"track\" width=\"1000\" "
        "height=\"10\"/><rect class=\"used\" width=\"");
    Permille(BarFraction(value, limit));
    Add("\" height=\"10\"/></svg>\n"
        "<div class=\"figures\"><span class=\"left\">");
    // Asked before the sign of the time left, so that for such a rule no hours are shown as left
    // or over.
    if (state == State::kNever) {
      Add("never fires");
    } else if (left < 0) {
      // The time left is negative here, so its sign is turned: -600 seconds is shown as ten
      // minutes over.
      Hours(-left);
      Add(" over");
    } else {
      Hours(left);
      Add(" left");
    }
    Add("</span><small>");
    Hours(value);
    Add(" of ");
    Hours(limit);
    Add("</small></div>\n</div>\n");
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
    if (view.shown == 0) {
      out_ += "<p class=\"muted\">";
      out_ += view.records == 0 ? "HORAX.DAT holds no record."
                                : "No address of HORAX.DAT is asked for.";
      out_ += "</p>\n";
    }
    // The view may hold fewer addresses than it counts in view.shown, and the page draws no more
    // than its own limit, so the smaller number bounds the loop.
    std::size_t shown = std::min(view.addresses.size(), kMaxPageAddresses);
    for (std::size_t i = 0; i < shown; ++i) {
      Address(view.addresses[i]);
      MaybeFlush();
    }
    // Counted from all that the view shows, not from those it holds: with 7000 shown and 5000
    // drawn the line speaks of 2000 more.
    if (shown < view.shown) {
      out_ += "<p class=\"muted\">" +
              Count(view.shown - shown, "more address", "more addresses") +
              ", with more time left, are not drawn here; horax-usage shows "
              "them all as text, and horax-usage --tsv as lines for "
              "scripts.</p>\n";
    }
    out_ += "</section>\n";
  }

  void Address(const AddressUsage& a) {
    // made_ is filled anew for each address and the references below point into it, so they are
    // good only until the next call of RowsOf().
    maker_.RowsOf(a.record, &made_);
    const std::vector<UsageRow>& rows = made_.rows;
    const std::vector<Membership>& groups = made_.groups;
    State worst = State::kWithin;
    // The lists it is on, each once, in the order of their names.
    std::vector<std::string_view>& lists = lists_;
    lists.clear();
    for (const UsageRow& row : rows) {
      State s = StateOf(row.value, rules_[row.rule].argument.limit);
      // The state only ever rises: near, over, near ends as over. A rule that never fires does not
      // change it.
      if (s == State::kOver || (s == State::kNear && worst != State::kOver)) {
        worst = s;
      }
      if (row.listed == Listed::kYes) {
        lists.push_back(rules_[row.rule].target.list_file);
      }
    }
    // std::unique drops only equal neighbours, so the names must be sorted first. Two rules that
    // add to the same list then give one tag.
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    Add("<article class=\"card address\" id=\"");
    AddressId(a.record.address);
    Add("\" data-address=\"");
    AddressText(a.record.address);
    Add("\" data-rows=\"");
    Number(static_cast<std::int64_t>(rows.size()));
    Add("\">\n<div class=\"head\"><h3 class=\"addr\">");
    AddressText(a.record.address);
    Add("</h3>");
    if (worst == State::kOver) {
      Add("<span class=\"tag state-over\">over a limit</span>");
    } else if (worst == State::kNear) {
      Add("<span class=\"tag state-near\">near a limit</span>");
    }
    for (std::string_view list : lists) {
      Add("<span class=\"tag listed\">on ");
      Escape(out_, list);
      Add("</span>");
    }
    Add("</div>\n<p class=\"counters\">");
    // An address can be drawn without a record, and its counters are then not shown as zeros,
    // which would look like figures that were read.
    if (!a.has_record) {
      Add("no record in HORAX.DAT yet");
    } else {
      Add("in ");
      Hours(a.record.time_in);
      Add(" &middot; out ");
      Hours(a.record.time_out);
      Add(" &middot; total ");
      Hours(a.record.total_time);
    }
    Add("</p>\n");
    if (rows.empty() && groups.empty()) {
      Add("<p class=\"muted\">No limit rule selects it.</p>\n");
    }
    for (const UsageRow& row : rows) {
      Bar(rules_[row.rule], row.session, row.value, row.listed);
    }
    if (!groups.empty()) {
      Add("<p class=\"groups\">In the group");
      if (groups.size() > 1) Add("s");
      for (std::size_t i = 0; i < groups.size(); ++i) {
        const Membership& m = groups[i];
        const UsageRule& rule = rules_[m.rule];
        // The link must match the id that Groups() gives a card, "g-" and the rule's line; change
        // both together.
        Add(i == 0 ? " <a href=\"#g-" : ", <a href=\"#g-");
        Number(rule.line);
        Add("\">");
        Add(rule.kind->keyword);
        Add(" of line ");
        Number(rule.line);
        Add("</a> (its share ");
        Hours(m.share);
        Add(")");
      }
      Add("</p>\n");
    }
    Add("</article>\n");
  }

  // A line of a group's members, of which there may be thousands: made
  // in one piece.
  void Member(const GroupMember& member) {
    static constexpr std::string_view kOpen = "<li><span>";
    static constexpr std::string_view kMiddle = "</span><span class=\"num\">";
    static constexpr std::string_view kClose = "</span></li>\n";
    // The room is the sum of the fixed parts, the longest address text and 24 characters for the
    // share. The copies below do not check for the end, so a part added to the line must be added
    // to this size too.
    char line[kOpen.size() + kMaxAddressText + kMiddle.size() + 24 +
              kClose.size()];
    char* p = std::copy(kOpen.begin(), kOpen.end(), line);
    p += FormatAddressTo(member.address, p);
    p = std::copy(kMiddle.begin(), kMiddle.end(), p);
    p = PutHoursMinutes(member.share, p);
    p = std::copy(kClose.begin(), kClose.end(), p);
    out_.append(line, p);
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
      // The rule's line makes the id, which the links on the address cards lead to.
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
      Bar(rule, GroupSession(rule), g.sum.sum, g.sum.listed);
      if (!g.members.empty()) {
        std::size_t shown = g.members.size();
        // Up to 12 members stand open; from 13 on they are folded away under a summary.
        bool fold = shown > 12;
        if (fold) {
          out_ += "<details><summary>The " +
                  Count(shown, "address", "addresses") +
                  ", the largest share first</summary>\n";
        }
        out_ += "<ul class=\"members\">\n";
        for (std::size_t i = 0; i < shown; ++i) {
          Member(g.members[i]);
          // Flushed inside the list as well, since one group may have thousands of members and
          // out_ would otherwise hold them all.
          MaybeFlush();
        }
        out_ += "</ul>\n";
        // The members held may be fewer than the group has. If it sums 3000 addresses and holds
        // 100, the line speaks of 2900 more, while the bar above shows the sum of the whole group.
        if (shown < g.sum.members) {
          out_ +=
              "<p class=\"muted\">and " +
              Count(g.sum.members - shown, "more address", "more addresses") +
              " with smaller shares</p>\n";
        }
        if (fold) out_ += "</details>\n";
      }
      out_ += "</article>\n";
      MaybeFlush();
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
        // list_of gives, for each rule, the index of its list in node.lists. A list that no rule
        // points to stays plain, and where several rules share a list the last of them decides the
        // tag.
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
      // The order of the tests matters: a file that could not be read must not be reported as
      // missing or empty, nor a missing one as empty.
      if (list.error != kOk) {
        out_ += "<p class=\"muted\">Cannot be read (";
        Escape(out_, list.error_text);
        out_ += ").</p>\n";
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
    // Rows: the addresses drawn above, then those only the months know,
    // as many as the page draws (only when it draws every address the view
    // shows, which it then keeps all).
    const std::vector<AddressUsage>& shown = in_.view.addresses;
    // drawn must be the number that Addresses() uses, so that the table begins with the same
    // addresses in the same order as the cards.
    const std::size_t drawn = std::min(shown.size(), kMaxPageAddresses);
    std::vector<const AddressUsage*> order;
    for (std::size_t i = 0; i < drawn; ++i) order.push_back(&shown[i]);
    // Holds every address of the view, also those past the ones drawn, as sorted keys for the
    // binary search below. It keeps an address that has a card from getting a second row.
    std::vector<std::uint64_t> known;
    known.reserve(shown.size());
    for (const AddressUsage& a : shown) {
      known.push_back(AddressKey(a.record.address));
    }
    std::sort(known.begin(), known.end());
    // Each month's total time by address, the first row of an address.
    std::vector<std::vector<std::pair<std::uint64_t, std::int32_t>>> totals;
    std::vector<std::uint64_t> others;
    for (const KeptReport& report : in_.reports) {
      auto& month = totals.emplace_back();
      for (const TotalsRecord& row : report.rows) {
        const std::uint64_t key = AddressKey(row.address);
        month.push_back({key, row.total_time});
        // Once the cards fill the page's limit no further addresses are gathered. Otherwise an
        // address comes in if the selection shows it and the view does not have it already.
        if (drawn < kMaxPageAddresses && Shows(in_.selection, row.address) &&
            !std::binary_search(known.begin(), known.end(), key)) {
          others.push_back(key);
        }
      }
      // The sort has to be stable: std::unique keeps the first of equal neighbours, which is then
      // the first row of the address in the report. Rows of 100 and then 200 seconds for one
      // address leave 100. The order by key is also what the search in each table row relies on.
      std::stable_sort(month.begin(), month.end(),
                       [](const auto& a, const auto& b) {
                         return a.first < b.first;
                       });
      month.erase(std::unique(month.begin(), month.end(),
                              [](const auto& a, const auto& b) {
                                return a.first == b.first;
                              }),
                  month.end());
    }
    // An address found in several months was gathered once for each, so the repeats go before the
    // rest are counted.
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    // drawn is never above the limit, so the subtraction cannot wrap round. With 4990 addresses
    // drawn, ten places are left, and they go to the lowest keys.
    if (others.size() > kMaxPageAddresses - drawn) {
      others.resize(kMaxPageAddresses - drawn);
    }
    out_ += "<div class=\"scroll\"><table>\n<thead><tr><th>address</th>";
    for (const KeptReport& r : in_.reports) {
      out_ += "<th>" + Decimal(r.year) + "-" +
              TwoDigits(static_cast<unsigned>(r.month));
      // A month closed again: each of its reports a column of its own.
      if (r.copy > 1) out_ += " (" + Decimal(r.copy) + ")";
      out_ += "</th>";
    }
    out_ += "<th>now</th></tr></thead>\n<tbody>\n";
    // Writes one table row from an address key: its total in each month, then in this period. The
    // key holds four 16-bit numbers, the first in the highest bits, and each cast drops what lies
    // above its own. 0x0002139C03E80000 gives 2, 5020, 1000 and 0.
    auto row = [&](std::uint64_t key, const AddressUsage* now) {
      Add("<tr><td>");
      AddressText(NodeAddress{static_cast<std::uint16_t>(key >> 48),
                              static_cast<std::uint16_t>(key >> 32),
                              static_cast<std::uint16_t>(key >> 16),
                              static_cast<std::uint16_t>(key)});
      Add("</td>");
      for (const auto& month : totals) {
        auto it = std::lower_bound(
            month.begin(), month.end(), key,
            [](const auto& entry, std::uint64_t k) { return entry.first < k; });
        // lower_bound stops at the first key that is not less, which may belong to another
        // address, so the key is compared again. A dash means no row in that month, unlike a total
        // of zero.
        if (it == month.end() || it->first != key) {
          Add("<td class=\"none\">&ndash;</td>");
        } else {
          Add("<td>");
          Hours(it->second);
          Add("</td>");
        }
      }
      // No pointer is given for an address that only the months know, and one of the view may have
      // no record yet; both get a dash.
      if (now == nullptr || !now->has_record) {
        Add("<td class=\"none\">&ndash;</td>");
      } else {
        Add("<td>");
        Hours(now->record.total_time);
        Add("</td>");
      }
      Add("</tr>\n");
      MaybeFlush();
    };
    // The addresses of the view come first, in its order, and then the others by key.
    for (const AddressUsage* a : order) row(AddressKey(a->record.address), a);
    for (std::uint64_t key : others) row(key, nullptr);
    out_ += "</tbody></table></div>\n</section>\n";
  }

  void Notes() {
    if (in_.findings.empty()) return;
    static constexpr std::string_view kKinds[] = {"note", "warning", "error"};
    out_ += "<section id=\"notes\">\n<h2>Notes</h2>\n<ul class=\"notes\">\n";
    for (const Finding& f : in_.findings) {
      // The severity's number is the index, so the words in kKinds must stand in the order of its
      // values. The word also serves as the class of the line.
      std::string_view kind = kKinds[static_cast<int>(f.severity)];
      out_ += "<li class=\"" + std::string(kind) + "\"><span class=\"where\">";
      Escape(out_, f.file);
      // A finding about a file as a whole has no line above 0, and then just the file is named.
      if (f.line > 0) {
        Add(":");
        Number(f.line);
      }
      out_ +=
          "</span>: <span class=\"kind\">" + std::string(kind) + "</span>: ";
      Escape(out_, f.text);
      out_ += "</li>\n";
    }
    out_ += "</ul>\n</section>\n";
  }

  const PageInput& in_;
  const PageWriter& write_;
  const std::vector<UsageRule>& rules_;
  // Built from the input's rules and entries, and asked for the rows of one address at a time.
  RowMaker maker_;
  AddressRows made_;
  std::vector<std::string_view> lists_;  // of the address drawn
  std::string out_;
  DosError error_ = kOk;
};

}  // namespace

double BarFraction(std::int64_t value, std::int32_t limit) {
  // Also keeps a limit of 0 out of the division below. With a limit of 0, a counter of 0 leaves
  // the bar empty and a counter of 1 fills it, as the rule fires only above its limit.
  if (limit <= 0) return value > limit ? 1.0 : 0.0;
  if (value <= 0) return 0.0;
  // The cast makes this a division of fractions: 900 of 3600 is 0.25, not 0. A counter of 5400
  // would give 1.5 and is held at 1, so the bar stays inside its track.
  return std::min(1.0, static_cast<double>(value) / limit);
}

DosError MakeUsagePage(const PageInput& input, const PageWriter& write) {
  return Page(input, write).Make();
}

std::string UsagePage(const PageInput& input) {
  std::string page;
  // The writer given here always returns kOk, so there is no error to pass on.
  IgnoreError(MakeUsagePage(input, [&](std::string_view piece) {
    page.append(piece);
    return kOk;
  }));
  return page;
}

}  // namespace horax
