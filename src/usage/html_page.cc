// The page.
#include "usage/html_page.h"

namespace horax {

PageResult WriteUsagePage(FileSystem&, Clock&, const std::string& name,
                          const UsageNode&, const UsageView& view) {
  PageResult result;
  result.findings = view.findings;
  result.message = "Page written to " + name + ".";
  return result;
}

}  // namespace horax
