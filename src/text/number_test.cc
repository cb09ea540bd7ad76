/*
 * Checks the conversions between numbers and text against tables of inputs and expected results.
 * The two readers treat failure differently: TextToNumber must set its result to 0, while
 * ParseStrictDecimal must leave it as it was. The refusal tests therefore start from a value that
 * is not 0, so that a wrong write, or a missing one, shows.
 */
#include "text/number.h"

#include <gtest/gtest.h>

#include <string>

namespace horax {
namespace {

TEST(NumberTest, TwoDigits) {
  // Only numbers of one digit get a "0" in front; longer ones keep all their digits, so 100 gives
  // "100" and not "00".
  const struct {
    unsigned number;
    const char* text;
  } cases[] = {
      {0, "00"},  {7, "07"},    {9, "09"},      {10, "10"},
      {59, "59"}, {100, "100"}, {1998, "1998"}, {65535, "65535"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TwoDigits(c.number), c.text) << "number " << c.number;
  }
}

TEST(NumberTest, TextToNumberAcceptsWholeNumbers) {
  // The sign also applies to hexadecimal digits: "-$10" is 16 negated. Without a sign the digits
  // are a bit pattern, so "$FFFFFFFF" reads as -1.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"600", 600},
      {"  600", 600},
      {"0", 0},
      {"007", 7},
      {"-5", -5},
      {"+5", 5},
      {"-0", 0},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"+$10", 16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},
      {"$00000000000000A", 10},  // leading zeros need no bits
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"00000000000000000000000000042", 42},
  };
  for (const auto& c : cases) {
    std::int32_t value = 12345;
    EXPECT_TRUE(TextToNumber(c.text, &value)) << "text «" << c.text << "»";
    EXPECT_EQ(value, c.value) << "text «" << c.text << "»";
  }
}

TEST(NumberTest, TextToNumberRefusesAnythingElseWithZero) {
  // The limits are tried one step outside the range: "2147483648" is INT32_MAX + 1, and
  // "$100000000" needs 33 bits.
  const char* cases[] = {
      "",
      "   ",
      "+",
      "-",
      "$",
      "-$",
      "12A",
      "600 ",
      "6 00",
      "1.5",
      "HELP",
      "RESET",
      "$1G",
      "$ 1",
      "+-5",
      "--5",
      "- 5",
      "2147483648",
      "-2147483649",
      "$100000000",
      "99999999999",
      "\t5",
      "5\r",
      "0x10",
      "$-1",
  };
  for (const char* text : cases) {
    std::int32_t value = 12345;
    EXPECT_FALSE(TextToNumber(text, &value)) << "text «" << text << "»";
    EXPECT_EQ(value, 0) << "text «" << text << "»";
  }
}

TEST(NumberTest, TextToNumberStopsAtTheEndOfTheView) {
  // The text handed over is a piece of a longer one: what follows it is not
  // part of the number.
  std::string line = "345/678";
  std::int32_t value = 0;
  EXPECT_TRUE(TextToNumber(std::string_view(line).substr(0, 3), &value));
  EXPECT_EQ(value, 345);
}

TEST(NumberTest, Decimal) {
  EXPECT_EQ(Decimal(0), "0");
  EXPECT_EQ(Decimal(-1), "-1");
  EXPECT_EQ(Decimal(4294967295LL), "4294967295");
  // INT64_MIN has no positive counterpart in 64 signed bits, so its digits cannot come from simply
  // negating it.
  EXPECT_EQ(Decimal(INT64_MIN), "-9223372036854775808");
}

TEST(NumberTest, StrictDecimalsUpToTheirMaximum) {
  std::uint32_t value = 7;
  EXPECT_TRUE(ParseStrictDecimal("2147483647", 2147483647, &value));
  EXPECT_EQ(value, 2147483647u);
  EXPECT_TRUE(ParseStrictDecimal("0", 5, &value));
  EXPECT_EQ(value, 0u);
  for (const char* bad : {"2147483648", "99999999999", "", "-1", "+1", "1.5",
                          "$10", " 1", "1 "}) {
    // Set again for each text, so that a write by any one failing call is noticed.
    value = 7;
    EXPECT_FALSE(ParseStrictDecimal(bad, 2147483647, &value)) << bad;
    EXPECT_EQ(value, 7u) << bad;
  }
}

}  // namespace
}  // namespace horax
