// A text shown between double quotes in horax-check's findings and tables,
// so that blanks at its ends can be seen.
#ifndef HORAX_CHECK_QUOTED_H_
#define HORAX_CHECK_QUOTED_H_

#include <string>
#include <string_view>

namespace horax {

inline std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted += '"';
  return quoted;
}

}  // namespace horax

#endif  // HORAX_CHECK_QUOTED_H_
