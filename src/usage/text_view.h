// The usage view as text for the console: a table of the addresses, the
// least time left first, each with a row per rule that selects it; a table
// of the group rules with the addresses that make their sums; the notes.
#ifndef HORAX_USAGE_TEXT_VIEW_H_
#define HORAX_USAGE_TEXT_VIEW_H_

#include "platform/console.h"
#include "usage/usage_view.h"

namespace horax {

// The addresses with the largest shares that the text names of a group.
inline constexpr std::size_t kTextGroupMembers = 10;

// Prints the view; the error of the first console write that failed.
[[nodiscard]] DosError PrintTextView(Console& console, const UsageNode& node,
                                     const ListEntries& entries,
                                     const UsageView& view);

}  // namespace horax

#endif  // HORAX_USAGE_TEXT_VIEW_H_
