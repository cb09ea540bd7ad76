// The style sheet of horax-usage's page.
#ifndef HORAX_USAGE_PAGE_STYLE_H_
#define HORAX_USAGE_PAGE_STYLE_H_

#include <string_view>

namespace horax {

// The text of the page's <style> element, a line end first and last.
extern const std::string_view kPageStyle;

}  // namespace horax

#endif  // HORAX_USAGE_PAGE_STYLE_H_
