/*
 * Runs the probe on a real node directory, to see which names reach a file, and on a fake one with
 * injected open failures. Besides the answer, the tests compare the log line, the silent console
 * and the count of open files.
 */
#include "runtime/file_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/native.h"
#include "runtime/failure_report.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/node_dir.h"
#include "support/test_platform.h"
#include "support/test_run.h"

namespace horax {
namespace {

TEST(FileProbeTest, ProbesOnARealDirectory) {
  NodeDir node;
  node.Write("HORAX.CTL", "");
  node.Write("Empty.Dat", "");
  node.MakeDir("SUB");
  node.Write("SUB/In.Sub", "x");
  node.Write("READONLY.DAT", "r");
  // Nobody may write this file. The probe opens for reading only, so it still has to answer true.
  std::filesystem::permissions(node.PathOf("READONLY.DAT"),
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  // Names are found whatever their case, with blanks round them and with either slash. A
  // directory, an empty name and a path that runs through a file are no files.
  const struct {
    const char* name;
    bool exists;
  } cases[] = {
      {"HORAX.CTL", true},
      {"horax.ctl", true},
      {" HORAX.CTL ", true},
      {"empty.dat", true},
      {"sub\\in.sub", true},
      {"SUB/IN.SUB", true},
      {"MISSING.DAT", false},
      {"NODIR\\X.DAT", false},
      {"SUB", false},
      {"sub\\", false},
      {"", false},
      {"HORAX.CTL\\X", false},
      {"readonly.dat", true},
  };
  for (bool active : {false, true}) {
    NativeFileSystem files(node.path());
    TestRun run(files, active);
    std::string expected_log;
    for (const auto& c : cases) {
      EXPECT_EQ(ProbeFile(*run, c.name), c.exists) << "«" << c.name << "»";
      // The log shows the name as the caller gave it, with its blanks and its own case.
      expected_log += std::string(kTestPrefix) + "File " + c.name +
                      " exists result: " + (c.exists ? "TRUE" : "FALSE") +
                      "\r\n";
    }
    run->log.Close();
    EXPECT_EQ(run.console().text(), "");
    EXPECT_EQ(node.Read("HORAX.LOG"), active ? expected_log : "");
    // The log is opened for appending, so each round has to start without the file of the round
    // before.
    node.Remove("HORAX.LOG");
  }
}

TEST(FileProbeTest, AnswersFromItsOwnOpen) {
  FakeFileSystem fake;
  fake.SetFile("HORAX.DAT", "data");
  FaultyFileSystem files(fake);
  // The fault is used up by one open. HORAX.DAT is there all the time, so the first probe answers
  // false and the third true.
  files.FailOn(FileOp::kOpen, "HORAX.DAT", kTooManyOpenFiles);
  files.FailOn(FileOp::kOpen, "OTHER.DAT", kAccessDenied);
  TestRun run(files, false);
  EXPECT_FALSE(ProbeFile(*run, "HORAX.DAT"));  // the probe itself failed
  EXPECT_FALSE(ProbeFile(*run, "OTHER.DAT"));
  EXPECT_TRUE(ProbeFile(*run, "HORAX.DAT"));  // whatever failed before
  // A failed probe leaves nothing behind that a later report would show.
  EXPECT_FALSE(ReportIoError(*run, kOk, "not shown").ends());
  EXPECT_EQ(run.console().text(), "");
  EXPECT_EQ(fake.GetFile("HORAX.DAT"), "data");
  // The log holds a file open itself; once it is closed, a count of 0 shows that the probe closed
  // its own.
  run->log.Close();
  EXPECT_EQ(fake.open_files(), 0);
}

}  // namespace
}  // namespace horax
