/*
 * Checks the strict readers of numbers and addresses with tables of accepted and refused texts.
 * Each output variable starts from a known value, so the tests see both the answer and whether a
 * refusal left the output alone.
 */
#include "run/strict_arguments.h"

#include <gtest/gtest.h>

#include <optional>

namespace horax {
namespace {

TEST(StrictArgumentsTest, AddressesOfExactlyTheirShape) {
  struct Case {
    const char* text;
    std::optional<NodeAddress> address;
  };
  // The refused texts fail for different reasons: a value over 65535, more than ten digits, a
  // missing or misplaced separator, an empty piece, or a stray character such as a blank or a
  // sign. Leading zeros are accepted as long as the piece stays within ten digits.
  const Case cases[] = {
      {"2:5020/1000", NodeAddress{2, 5020, 1000, 0}},
      {"2:5020/1000.7", NodeAddress{2, 5020, 1000, 7}},
      {"0:0/0.0", NodeAddress{0, 0, 0, 0}},
      {"65535:65535/65535.65535", NodeAddress{65535, 65535, 65535, 65535}},
      {"02:05020/01000", NodeAddress{2, 5020, 1000, 0}},
      {"2:5020/65536", std::nullopt},
      {"65536:1/1", std::nullopt},
      {"2:5020/1.65536", std::nullopt},
      {"4294967298:1/1", std::nullopt},  // no wrapping into 2:1/1
      {"2:5020/00000000001", std::nullopt},
      {"2:5020", std::nullopt},
      {"5020/1000", std::nullopt},
      {"2/5020:1000", std::nullopt},
      {"2:5020/", std::nullopt},
      {":5020/1000", std::nullopt},
      {"2:5020/1000.", std::nullopt},
      {"2:5020/.1", std::nullopt},
      {"2:5020/1000.1.2", std::nullopt},
      {"2:5020/1000@fidonet", std::nullopt},
      {"2:5020/1000 ", std::nullopt},
      {" 2:5020/1000", std::nullopt},
      {"2:5020/1000\n", std::nullopt},
      {"2:-1/1", std::nullopt},
      {"2:+1/1", std::nullopt},
      {"2:*/1", std::nullopt},
      {"2:5020/1;x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // No case in the table yields 9:9/9.9, so finding it afterwards proves that nothing was
    // written.
    NodeAddress address{9, 9, 9, 9};
    bool parsed = ParseStrictAddress(c.text, &address);
    EXPECT_EQ(parsed, c.address.has_value()) << c.text;
    EXPECT_EQ(address, c.address.value_or(NodeAddress{9, 9, 9, 9})) << c.text;
  }
}

TEST(StrictArgumentsTest, DecimalsUpToTheirMaximum) {
  std::uint32_t value = 7;
  // The maximum itself is still accepted; "2147483648" below is the first value beyond it.
  EXPECT_TRUE(ParseStrictDecimal("2147483647", 2147483647, &value));
  EXPECT_EQ(value, 2147483647u);
  EXPECT_TRUE(ParseStrictDecimal("0", 5, &value));
  EXPECT_EQ(value, 0u);
  // "99999999999" has eleven digits and fails on its length, before its value matters.
  for (const char* bad : {"2147483648", "99999999999", "", "-1", "+1", "1.5",
                          "$10", " 1", "1 "}) {
    // Set again for each text, so that a value written by one failure can't hide or cause another.
    value = 7;
    EXPECT_FALSE(ParseStrictDecimal(bad, 2147483647, &value)) << bad;
    EXPECT_EQ(value, 7u) << bad;
  }
}

}  // namespace
}  // namespace horax
