// The words and numbers of a row of the usage view, shared by its text and
// its tab-separated form.
#ifndef HORAX_USAGE_ROW_TEXT_H_
#define HORAX_USAGE_ROW_TEXT_H_

#include <cstdint>
#include <string_view>

#include "usage/list_entries.h"
#include "usage/time_left.h"
#include "usage/usage_rules.h"

namespace horax {

// "in", "out" or "any": the session a row's time left is for.
std::string_view SessionName(NextSession session);

// The counter a row compares: "total", "in" or "out" for address rules
// (the counter of the session's direction for LIMITIN and LIMITOUT), "sum
// in", "sum out" or "sum total" for group rules.
std::string_view CounterName(const UsageRule& rule, NextSession session);

// "yes", "no" or "?" (the list cannot be read).
std::string_view ListedName(Listed listed);

// Writes the decimal text of `value`, "-" in front when negative; returns
// the end. Room for 20 characters.
char* PutSigned(std::int64_t value, char* out);
// The same so that it ends before `end`; returns where it begins.
char* PutSignedBackward(std::int64_t value, char* end);

// The number of characters PutSigned writes.
std::size_t SignedLength(std::int64_t value);

}  // namespace horax

#endif  // HORAX_USAGE_ROW_TEXT_H_
