#include "usage/time_left.h"

#include <gtest/gtest.h>

#include "accounting/totals_record.h"

namespace horax {
namespace {

// A rule fires when counter + seconds, wrapped to 32 bits, is over the
// limit: the time left is where that starts, wherever wrap-around does not
// get in the way, and the note says where it does.
TEST(TimeLeftTest, LeftIsWhereTheRuleStartsToFire) {
  const struct {
    std::int32_t value;
    std::int32_t limit;
    std::int64_t left;
    const char* note;  // its start
  } cases[] = {
      {0, 3600, 3600, ""},
      {3600, 3600, 0, ""},  // equal is still within
      {3601, 3600, -1, ""},
      {5700, 5400, -300, ""},
      {0, 0, 0, ""},
      {0, -1, -1, ""},  // a negative limit fires for every address
      {100, -2147483647 - 1, -2147483748, ""},
      {-5, 3600, 3605, "the counter is below 0"},
      {-2147483647 - 1, 3600, 2147487248, "the counter is below 0"},
      {2147483600, 3600, -2147480000, "a session of more than 47 seconds"},
      {2147300000, 0, -2147300000, ""},  // wraps only after a day
      {2147483645, -4, -2147483649,
       "a session of more than 2 seconds "
       "wraps the counter past 2^31 and does "
       "not fire"},
      {2147483645, -5, -2147483650,
       "a session of more than 2 seconds "
       "wraps the counter past 2^31: it fires "
       "only if"},
      {100, 2147483647, 2147483547, "never fires"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeLeft(c.value, c.limit), c.left) << c.value << " " << c.limit;
    std::string note = WrapNote(c.value, c.limit);
    EXPECT_TRUE(note.starts_with(c.note) && (note.empty() == (*c.note == 0)))
        << c.value << " " << c.limit << ": " << note;
    // A counter over its limit fires after any session up to the one that
    // wraps it, and after none longer, where the note says so.
    if (note.ends_with("and does not fire")) {
      std::int32_t wraps = static_cast<std::int32_t>(WrapsAfter(c.value));
      for (std::int32_t seconds : {0, wraps, wraps + 1, kMaxCounter}) {
        EXPECT_EQ(AddWrapping(c.value, seconds) > c.limit, seconds <= wraps)
            << c.value << " " << c.limit << " " << seconds;
      }
    }
    // Where no note says otherwise, a session of `left` seconds leaves the
    // rule quiet and one a second longer makes it fire.
    if (!note.empty() || c.left < 0 || c.left >= kMaxCounter) continue;
    std::int32_t seconds = static_cast<std::int32_t>(c.left);
    EXPECT_FALSE(AddWrapping(c.value, seconds) > c.limit);
    EXPECT_TRUE(AddWrapping(c.value, seconds + 1) > c.limit);
  }
}

TEST(TimeLeftTest, HoursAndMinutes) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "0:00"},
      {59, "0:00"},
      {60, "0:01"},
      {1500, "0:25"},
      {5400, "1:30"},
      {-300, "-0:05"},
      {-30, "-0:00"},
      {-3900, "-1:05"},
      {360000, "100:00"},
      {2147483647, "596523:14"},
      {-2147483648LL, "-596523:14"},
      {4294967295LL, "1193046:28"},
  };
  for (const auto& c : cases) EXPECT_EQ(HoursMinutes(c.seconds), c.text);
}

}  // namespace
}  // namespace horax
