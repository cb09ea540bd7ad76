// The usage view as one page for a web browser.
#ifndef HORAX_USAGE_HTML_PAGE_H_
#define HORAX_USAGE_HTML_PAGE_H_

#include <string>
#include <vector>

#include "check/finding.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "usage/usage_view.h"

namespace horax {

struct PageResult {
  DosError error = kOk;  // of writing the page
  std::string message;   // the console line that says what became of it
  std::vector<Finding> findings;  // the view's and those of the page
};

PageResult WriteUsagePage(FileSystem& files, Clock& clock,
                          const std::string& name, const UsageNode& node,
                          const UsageView& view);

}  // namespace horax

#endif  // HORAX_USAGE_HTML_PAGE_H_
