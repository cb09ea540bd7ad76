// What the overlay has of its own: the account of its changes and the node
// lock it never takes. What it does as a file layer, and that nothing of it
// reaches the files below, is tested with every other layer in
// file_layer_test.cc.
#include "platform/overlay_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "support/fake_file_system.h"
#include "support/file_layer_ops.h"

namespace horax {
namespace {

TEST(OverlayFileSystemTest, ChangedFilesInTheOrderOfTheirFirstChange) {
  FakeFileSystem below;
  below.SetFile("HORAX.LST", "All\r\n");
  below.SetFile("HORAX.DAT", std::string(40, 'd'));
  below.AddDirectory("SUB");
  below.SetFile("SUB/A.TXT", "below");
  OverlayFileSystem overlay(below);

  // Files only read are not changed, nor held in memory.
  FileHandle list = kNoFile;
  FileHandle totals = kNoFile;
  ASSERT_EQ(overlay.Open("HORAX.LST", OpenMode::kReadOnly, &list), kOk);
  ASSERT_EQ(overlay.Open("horax.dat", OpenMode::kReadWrite, &totals), kOk);
  EXPECT_EQ(ReadAll(overlay, "HORAX.LST"), "All\r\n");
  EXPECT_TRUE(overlay.ChangedFiles().empty());

  ASSERT_EQ(WriteFile(overlay, "sub\\new.lst", OpenMode::kCreateNew, "n"), kOk);
  ASSERT_EQ(overlay.Seek(totals, 10), kOk);
  ASSERT_EQ(overlay.Write(totals, "D"), kOk);
  ASSERT_EQ(overlay.Erase("SUB/A.TXT"), kOk);
  // Made whole: the temporary comes and goes, the list stays.
  ASSERT_EQ(CreateWholeFile(overlay, "Neg.Lst", "All\r\n").error, kOk);
  ASSERT_EQ(overlay.Close(list), kOk);
  ASSERT_EQ(overlay.Close(totals), kOk);

  using Changed = OverlayFileSystem::ChangedFile;
  const Changed expected[] = {
      {"sub/new.lst", false, true, "n"},
      {"horax.dat", true, true,
       std::string(10, 'd') + "D" + std::string(29, 'd')},
      {"SUB/A.TXT", true, false, ""},
      {"Neg.Ls$", false, false, ""},
      {"Neg.Lst", false, true, "All\r\n"},
  };
  std::vector<Changed> changed = overlay.ChangedFiles();
  ASSERT_EQ(changed.size(), std::size(expected));
  for (std::size_t i = 0; i < changed.size(); ++i) {
    EXPECT_EQ(changed[i].name, expected[i].name);
    EXPECT_EQ(changed[i].existed, expected[i].existed) << changed[i].name;
    EXPECT_EQ(changed[i].exists, expected[i].exists) << changed[i].name;
    EXPECT_EQ(changed[i].content, expected[i].content) << changed[i].name;
  }
  EXPECT_EQ(below.GetFile("HORAX.DAT"), std::string(40, 'd'));
  EXPECT_EQ(below.FileNames(),
            (std::vector<std::string>{"HORAX.DAT", "HORAX.LST", "SUB/A.TXT"}));
  EXPECT_EQ(below.open_files(), 0);
}

TEST(OverlayFileSystemTest, TakesNoNodeLock) {
  FakeFileSystem below;
  below.set_lock_held_elsewhere(true);
  OverlayFileSystem overlay(below);
  EXPECT_EQ(overlay.TryLockNode(), kOk);
  overlay.UnlockNode();
  EXPECT_FALSE(below.node_locked());
}

}  // namespace
}  // namespace horax
