// The usage view as one page for a web browser: self-contained (its style
// inline, its bars inline SVG, no script, nothing fetched from elsewhere),
// readable at a phone's width and on paper. A bar per address and rule, the
// groups the same way, who is on which list, when the period began, and the
// months that the monthly job kept, side by side.
#ifndef HORAX_USAGE_HTML_PAGE_H_
#define HORAX_USAGE_HTML_PAGE_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "text/finding.h"
#include "usage/kept_reports.h"
#include "limits/reset.h"
#include "usage/usage_view.h"

namespace horax {

// At most this many addresses get their bars, the least time left first;
// the page says how many more there are.
inline constexpr std::size_t kMaxPageAddresses = 5000;

struct PageInput {
  const UsageNode& node;
  const ListEntries& entries;
  const UsageView& view;
  const Selection& selection;
  DateTime made;
  PeriodStart period;
  std::vector<KeptReport> reports;
  std::vector<Finding> findings;  // the view's and those of the page
};

// Takes the page's text piece by piece; an error ends the page.
using PageWriter = std::function<DosError(std::string_view)>;

// Makes the page and hands it to `write` in pieces as it is made; returns
// the error of the first piece that failed.
[[nodiscard]] DosError MakeUsagePage(const PageInput& input,
                                     const PageWriter& write);

// The page's text.
std::string UsagePage(const PageInput& input);

// How much of its bar a counter fills against its limit, 0 to 1: its part
// of a positive limit; all of it over a limit of 0 or below.
double BarFraction(std::int64_t value, std::int32_t limit);

}  // namespace horax

#endif  // HORAX_USAGE_HTML_PAGE_H_
