#include "platform/dos_name.h"

#include <gtest/gtest.h>

#include <string>

namespace horax {
namespace {

TEST(DosNameTest, NormalizeDosName) {
  const struct {
    std::string name;
    std::string normalized;
  } cases[] = {
      {"HORAX.LOG", "HORAX.LOG"},
      {"  a b  ", "a b"},
      {"C:\\TMAIL\\T-HIST.$01", "C:/TMAIL/T-HIST.$01"},
      {"dir/x", "dir/x"},
      {"   ", ""},
      {"", ""},
      {std::string(80, 'x'), std::string(79, 'x')},
      {" " + std::string(80, 'x'), std::string(78, 'x')},
      {std::string(78, 'x') + " y", std::string(78, 'x')},
      {"\tx\t", "\tx\t"},  // only blanks go
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizeDosName(c.name), c.normalized) << "«" << c.name << "»";
  }
}

// One key for the names of one file, and only for them: the letters a to z
// are upper-cased, nothing else is touched.
TEST(DosNameTest, DosNameKey) {
  const struct {
    std::string name;
    std::string key;
  } cases[] = {
      {" c:\\tmail\\t-hist.$01 ", "C:/TMAIL/T-HIST.$01"},
      {"Horax.Lst", "HORAX.LST"},
      {"\x84rger.lst", "\x84RGER.LST"},  // beyond ASCII: as written
      {"a{|}~`@[\\]^_z", "A{|}~`@[/]^_Z"},
      {std::string(79, 'q') + "Q", std::string(79, 'Q')},
      {"  ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosNameKey(c.name), c.key) << "«" << c.name << "»";
  }
}

}  // namespace
}  // namespace horax
