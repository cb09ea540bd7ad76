/*
 * Checks both directions between NodeAddress and its text, mostly through tables of cases.
 * ParseAddress is the lenient reader, which makes some address of any text in its table;
 * ParseStrictAddress refuses whatever is not exactly of its shape. The lenient results are
 * compared as text through FormatAddress, so those cases rely on the formatting tested first.
 */
#include "address/address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace horax {
namespace {

TEST(AddressTest, FormatAddress) {
  const struct {
    NodeAddress address;
    const char* text;
  } cases[] = {
      {{2, 345, 678, 0}, "2:345/678.0"},
      {{0, 0, 0, 0}, "0:0/0.0"},
      {{65535, 1, 2, 3}, "65535:1/2.3"},
      {{65535, 65535, 65535, 65535}, "65535:65535/65535.65535"},
      {{1, 10, 100, 1000}, "1:10/100.1000"},
      {{10000, 9, 90, 900}, "10000:9/90.900"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAddress(c.address), c.text) << c.text;
    // Exactly the promised minimum size and no terminator, so the string is built from the
    // returned length.
    char out[kMaxAddressText];
    std::size_t n = FormatAddressTo(c.address, out);
    EXPECT_EQ(std::string(out, n), c.text) << c.text;
  }
  // Ties the constant to the longest address: 4 x 5 digits and 3 separators make 23.
  EXPECT_EQ(FormatAddress({65535, 65535, 65535, 65535}).size(),
            kMaxAddressText);
}

TEST(AddressTest, AddressFieldText) {
  const struct {
    std::uint16_t value;
    const char* text;
  } cases[] = {
      {0, "0"}, {7, "7"}, {10, "10"}, {5020, "5020"}, {65535, "65535"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddressFieldText(c.value), c.text) << c.value;
  }
}

TEST(AddressTest, ParseAddress) {
  // `result` is the parsed address formatted again. In "2:345.1/678" the net piece "345.1" is no
  // number and gives 0; no "." is left after it, so 678 becomes the point. "$" introduces a
  // hexadecimal number: $FF is 255.
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"2:345/678.0", "2:345/678.0"},
      {"2:345/678.1", "2:345/678.1"},
      {"2:345/678", "2:345/0.678"},  // no ".": 678 is read as the point
      {"345/678", "0:345/0.678"},
      {"", "0:0/0.0"},
      {"2:345/678.", "2:345/678.0"},
      {"2: 345/ 678. 1", "2:345/678.1"},
      {" 2:345/678.1", "2:345/678.1"},
      {"2:345/678.1 ", "2:345/678.0"},  // trailing blank: no number
      {"2 :345/678.1", "0:345/678.1"},
      {"2:3x5/1.0", "2:0/1.0"},
      {"2:345/678.0.5", "2:345/678.0"},
      {"2:345.1/678", "2:0/0.678"},
      {"-1:70000/65535.0", "65535:4464/65535.0"},
      {"2:+345/678.-1", "2:345/678.65535"},
      {"$A:$FF/1.2", "10:255/1.2"},
      {"2:345/99999999999.0", "2:345/0.0"},
      {"2:345/4294967295.0", "2:345/0.0"},
      {"2:345/$FFFFFFFF.0", "2:345/65535.0"},
      {"2:345/65536.0", "2:345/0.0"},
      {"2::345/678.1", "2:0/678.1"},  // the net piece ":345" is no number
      {"2:345//678.1", "2:345/0.1"},  // the node piece "/678" neither
      {"1:2:3/4.5", "1:0/4.5"},
      {"2/345:678.1", "0:0/678.1"},  // the zone piece "2/345" is no number
      {"2:345/678.1;x", "2:345/678.0"},
      {"a:b/c.d", "0:0/0.0"},
      {"1.2", "0:0/1.2"},
      {"5", "0:0/0.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAddress(ParseAddress(c.text)), c.result)
        << "text «" << c.text << "»";
  }
}

TEST(AddressTest, ParseAddressReadsBackEveryFormattedAddress) {
  // Includes both ends of the 16-bit range, and 32767 and 32768, where a signed 16-bit field would
  // turn negative.
  const NodeAddress addresses[] = {
      {0, 0, 0, 0}, {2, 5020, 9999, 0},   {65535, 65535, 65535, 65535},
      {1, 2, 3, 4}, {32768, 32767, 1, 0},
  };
  for (const NodeAddress& a : addresses) {
    EXPECT_EQ(ParseAddress(FormatAddress(a)), a) << FormatAddress(a);
  }
}

TEST(AddressTest, StrictAddressesOfExactlyTheirShape) {
  struct Case {
    const char* text;
    // Empty when the text must be refused.
    std::optional<NodeAddress> address;
  };
  // Leading zeros pass, as in "02:05020/01000", but an eleven-digit "00000000001" does not,
  // although its value would fit. Signs, blanks, a wildcard and anything behind the address are
  // refused as well.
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
    // Preset to a value that no case expects, so a refused text that still wrote to the address
    // would show.
    NodeAddress address{9, 9, 9, 9};
    bool parsed = ParseStrictAddress(c.text, &address);
    EXPECT_EQ(parsed, c.address.has_value()) << c.text;
    // On refusal the preset 9:9/9.9 must still be there.
    EXPECT_EQ(address, c.address.value_or(NodeAddress{9, 9, 9, 9})) << c.text;
  }
}

}  // namespace
}  // namespace horax
