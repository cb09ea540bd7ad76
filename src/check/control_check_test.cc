/*
 * Runs CheckControlFile on a fake node directory and compares its rows with the expected keyword,
 * line and value. One case has a file with repeated, empty and unknown settings, the other has no
 * file at all. Rows are looked up by index, so both rely on the order ADDRESS, SYSPATH, FLAG, LOG.
 */
#include "check/control_check.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/fake_file_system.h"

namespace horax {
namespace {

// Each setting with the line that set it last, also to the value it had
// before; the others at their defaults.
TEST(ControlCheckTest, EachSettingWithTheLineThatSetsIt) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"; comment", "LOG A.LOG", "address 1:2/3.4",
                                  "LOG B.LOG", "FLAG ", "LOGS C.LOG"}));
  ControlCheck check = CheckControlFile(files, 1);
  EXPECT_TRUE(check.found);
  ASSERT_EQ(check.rows.size(), 4u);
  const struct {
    const char* keyword;
    int line;
    const char* value;
  } expected[] = {{"ADDRESS", 3, "1:2/3.4"},
                  {"SYSPATH", 0, ""},
                  {"FLAG", 5, ""},
                  {"LOG", 4, "B.LOG"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(check.rows[i].keyword, expected[i].keyword);
    EXPECT_EQ(check.rows[i].line, expected[i].line) << expected[i].keyword;
    EXPECT_EQ(check.rows[i].value, expected[i].value) << expected[i].keyword;
  }
  Settings loaded;
  ASSERT_EQ(LoadSettings(files, &loaded), kOk);
  EXPECT_EQ(check.settings.own_address, loaded.own_address);
  EXPECT_EQ(check.settings.log_file, loaded.log_file);
}

TEST(ControlCheckTest, DefaultsWithoutTheFile) {
  FakeFileSystem files;
  ControlCheck check = CheckControlFile(files, 1);
  EXPECT_FALSE(check.found);
  ASSERT_EQ(check.rows.size(), 4u);
  EXPECT_EQ(check.rows[0].value, "2:5020/9999.0");
  EXPECT_EQ(check.rows[3].value, "HORAX.LOG");
  for (const SettingRow& row : check.rows) EXPECT_EQ(row.line, 0);
}

}  // namespace
}  // namespace horax
