#include "limits/list_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/run_fixture.h"
#include "support/test_platform.h"

namespace horax {
namespace {

constexpr NodeAddress kRemote{1, 234, 56, 0};
constexpr const char* kFlag = "HORAX.FLG";
constexpr std::string_view kFlagContent = "HORAX address list changed";

class ListFileTest : public RunFixture {
 protected:
  ListFileTest() {
    run_.log_active = false;  // no detail lines of the file probe
  }

  // The exit code of the add, or -1 when the run goes on.
  int AddAddress(std::string_view list, bool negated, std::string_view prefix,
                 const NodeAddress& address = kRemote) {
    Outcome o = AddAddressToList(run_, address, Target(list, negated, prefix),
                                 flag_file_);
    return o.ends() ? o.exit_code() : -1;
  }
  int AddGroup(std::string_view masks, std::string_view list, bool negated,
               std::string_view prefix) {
    Outcome o =
        AddGroupToList(run_, masks, Target(list, negated, prefix), flag_file_);
    return o.ends() ? o.exit_code() : -1;
  }
  static ListTarget Target(std::string_view list, bool negated,
                           std::string_view prefix) {
    return ListTarget{std::string(list), negated, std::string(prefix)};
  }

  std::string flag_file_ = kFlag;
};

TEST(ToggleNegationTest, Cases) {
  const struct {
    const char* word;
    bool negated;
    const char* after;
  } cases[] = {
      {"1:234/*", false, "1:234/*"},
      {"!1:234/*", false, "!1:234/*"},
      {"1:234/*", true, "!1:234/*"},
      {"!1:234/*", true, "1:234/*"},
      {"!!1:234/*", true, "!1:234/*"},
      {"ALL", true, "!ALL"},
      {"!", true, ""},
      {"", true, "!"},
  };
  for (const auto& c : cases) {
    std::string word = c.word;
    ToggleNegation(word, c.negated);
    EXPECT_EQ(word, c.after) << c.word << " " << c.negated;
  }
}

// An address entry is read back only as the exact line AddressEntry writes.
TEST(AddressEntryTest, ReadBackAsWritten) {
  const struct {
    const char* line;
    bool negated;
    const char* prefix;
    bool entry;
  } cases[] = {
      {" 1:234/56.0", false, "", true},
      {" !1:234/56.0", true, "", true},
      {"HOLD 1:234/56.0", false, "HOLD", true},
      {"HOLD !1:234/56.0", true, "HOLD", true},
      {"P Q 1:234/56.0", false, "P Q", true},
      {" 65535:65535/65535.65535", false, "", true},
      // Anything else is no entry of that target, however it reads.
      {" !1:234/56.0", false, "", false},
      {" 1:234/56.0", true, "", false},
      {"1:234/56.0", false, "", false},
      {"  1:234/56.0", false, "", false},
      {" 1:234/56.0 ", false, "", false},
      {" 1:234/56", false, "", false},
      {" 1:234/056.0", false, "", false},
      {" 1:234/65536.0", false, "", false},
      {" 1:234/5*.0", false, "", false},
      {"hold 1:234/56.0", false, "HOLD", false},
      {"HOLD1:234/56.0", false, "HOLD", false},
      {" 1:234/56.0", false, "HOLD", false},
  };
  for (const auto& c : cases) {
    NodeAddress address;
    EXPECT_EQ(ParseAddressEntry(c.line, c.negated, c.prefix, &address),
              c.entry)
        << "«" << c.line << "»";
    if (c.entry) {
      EXPECT_EQ(AddressEntry(address, c.negated, c.prefix), c.line);
    }
  }
}

// The worked entries: what each add appends and logs.
TEST_F(ListFileTest, EntriesAsWritten) {
  const struct {
    const char* masks;  // null for an address entry
    bool negated;
    const char* prefix;
    const char* line;
    const char* log;
  } cases[] = {
      {nullptr, false, "", " 1:234/56.0", " 1:234/56.0 is added to L.LST"},
      {nullptr, true, "", " !1:234/56.0", " !1:234/56.0 is added to L.LST"},
      {"1:234/* !1:234/56", false, "", "  1:234/* !1:234/56",
       "Group   1:234/* !1:234/56 is added to L.LST"},
      {"1:234/* !1:234/56", true, "", "  !1:234/* 1:234/56",
       "Group   !1:234/* 1:234/56 is added to L.LST"},
      {nullptr, false, "X", "X 1:234/56.0", "X 1:234/56.0 is added to L.LST"},
      {"1:234/* !1:234/56", false, "X", "X  1:234/* !1:234/56",
       "Group X  1:234/* !1:234/56 is added to L.LST"},
      {"1:234/*", false, "", "  1:234/*", "Group   1:234/* is added to L.LST"},
      {"1:234/*   1:235/*", false, "P Q", "P Q  1:234/* 1:235/*",
       "Group P Q  1:234/* 1:235/* is added to L.LST"},
  };
  for (const auto& c : cases) {
    const std::string start = c.negated ? "All\r\n" : "";
    base_.SetFile("L.LST", start);
    int exit_code = c.masks == nullptr
                        ? AddAddress("L.LST", c.negated, c.prefix)
                        : AddGroup(c.masks, "L.LST", c.negated, c.prefix);
    EXPECT_EQ(exit_code, -1) << c.line;
    EXPECT_EQ(base_.GetFile("L.LST"), start + Dos({c.line})) << c.line;
    EXPECT_EQ(Log(), Lines({c.log})) << c.line;
  }
  EXPECT_EQ(console_.text(), "");
}

TEST_F(ListFileTest, MissingListsAreCreated) {
  EXPECT_EQ(AddAddress("PLAIN.LST", false, ""), -1);
  EXPECT_EQ(base_.GetFile("PLAIN.LST"), Dos({" 1:234/56.0"}));
  EXPECT_EQ(AddAddress("NEG.LST", true, ""), -1);
  EXPECT_EQ(base_.GetFile("NEG.LST"), Dos({"All", " !1:234/56.0"}));
  EXPECT_EQ(AddGroup("1:2/*", "GROUP.LST", true, "Y"), -1);
  EXPECT_EQ(base_.GetFile("GROUP.LST"), Dos({"All", "Y  !1:2/*"}));
}

TEST_F(ListFileTest, ProbesAreLoggedWhileDetailLoggingIsOn) {
  run_.log_active = true;
  EXPECT_EQ(AddAddress("NEG.LST", true, ""), -1);
  EXPECT_EQ(AddAddress("NEG.LST", true, ""), -1);
  EXPECT_EQ(Log(), Lines({"File NEG.LST exists result: FALSE",
                          "File HORAX.FLG exists result: FALSE",
                          " !1:234/56.0 is added to NEG.LST",
                          "File NEG.LST exists result: TRUE"}));
}

TEST_F(ListFileTest, FlagIsRaisedOnceAndNeverRewritten) {
  EXPECT_EQ(AddAddress("L.LST", false, ""), -1);
  EXPECT_EQ(base_.GetFile(kFlag), kFlagContent);
  base_.SetFile(kFlag, "old");
  EXPECT_EQ(AddAddress("L.LST", false, "", NodeAddress{1, 234, 57, 0}), -1);
  EXPECT_EQ(base_.GetFile(kFlag), "old");
  EXPECT_EQ(base_.GetFile("L.LST"), Dos({" 1:234/56.0", " 1:234/57.0"}));
}

TEST_F(ListFileTest, NoFlagWithoutAName) {
  flag_file_ = "";
  EXPECT_EQ(AddAddress("L.LST", false, ""), -1);
  EXPECT_EQ(base_.FileNames(),
            (std::vector<std::string>{"HORAX.LOG", "L.LST"}));
}

TEST_F(ListFileTest, DuplicateChangesNothing) {
  const std::string list = Dos({"All", "X !1:2/3.0", "X !1:234/56.0", "Z"});
  base_.SetFile("NEG.LST", list);
  EXPECT_EQ(AddAddress("NEG.LST", true, "X"), -1);
  EXPECT_EQ(base_.GetFile("NEG.LST"), list);
  EXPECT_FALSE(base_.HasFile(kFlag));
  EXPECT_EQ(Log(), "");
  // The group entry too, however its masks were spaced.
  base_.SetFile("G.LST", Dos({"  1:234/* 1:235/*"}));
  EXPECT_EQ(AddGroup("1:234/*     1:235/*", "G.LST", false, ""), -1);
  EXPECT_EQ(base_.GetFile("G.LST"), Dos({"  1:234/* 1:235/*"}));
  EXPECT_EQ(Log(), "");
}

// Only the very same line is a duplicate.
TEST_F(ListFileTest, DuplicateTestIsExact) {
  const char* near_lines[] = {" 1:234/56.0 ", "1:234/56.0",   "  1:234/56.0",
                              " 1:234/56.00", "x 1:234/56.0", " !1:234/56.0",
                              " 1:234/56.0\t"};
  for (const char* line : near_lines) {
    base_.SetFile("L.LST", Dos({line}));
    EXPECT_EQ(AddAddress("L.LST", false, ""), -1) << "«" << line << "»";
    EXPECT_EQ(base_.GetFile("L.LST"), Dos({line, " 1:234/56.0"}))
        << "«" << line << "»";
  }
  base_.SetFile("L.LST", Dos({"X  1:234/*"}));
  EXPECT_EQ(AddGroup("1:234/*", "L.LST", false, "x"), -1);
  EXPECT_EQ(base_.GetFile("L.LST"), Dos({"X  1:234/*", "x  1:234/*"}));
}

TEST_F(ListFileTest, LastLineWithoutLineEnd) {
  // Already there, only without its line end: a duplicate.
  base_.SetFile("L.LST", "A\r\n 1:234/56.0");
  EXPECT_EQ(AddAddress("L.LST", false, ""), -1);
  EXPECT_EQ(base_.GetFile("L.LST"), "A\r\n 1:234/56.0");
  // Something else: the entry goes on behind it, on the same line.
  base_.SetFile("L.LST", "A\r\n 1:2/3.0");
  EXPECT_EQ(AddAddress("L.LST", false, ""), -1);
  EXPECT_EQ(base_.GetFile("L.LST"), "A\r\n 1:2/3.0 1:234/56.0\r\n");
}

TEST_F(ListFileTest, EndMarkIsOverwritten) {
  base_.SetFile("L.LST", Dos({"A"}) + "\x1a");
  EXPECT_EQ(AddAddress("L.LST", false, ""), -1);
  EXPECT_EQ(base_.GetFile("L.LST"), Dos({"A", " 1:234/56.0"}));
  // Lines behind an end mark are not read: no duplicate there.
  base_.SetFile("L.LST", Dos({"A"}) + "\x1a" + Dos({" 1:234/56.0"}));
  EXPECT_EQ(AddAddress("L.LST", false, ""), -1);
  EXPECT_EQ(base_.GetFile("L.LST"), Dos({"A", " 1:234/56.0"}));
}

TEST_F(ListFileTest, LongEntryIsCutAndFoundAgain) {
  const std::string prefix(300, 'p');
  const std::string entry = prefix.substr(0, 255);
  EXPECT_EQ(AddAddress("L.LST", false, prefix), -1);
  EXPECT_EQ(base_.GetFile("L.LST"), Dos({entry}));
  EXPECT_EQ(AddAddress("L.LST", false, prefix), -1);
  EXPECT_EQ(base_.GetFile("L.LST"), Dos({entry}));
  // The next entry goes on a line of its own.
  EXPECT_EQ(AddAddress("L.LST", false, ""), -1);
  EXPECT_EQ(base_.GetFile("L.LST"), Dos({entry, " 1:234/56.0"}));
  // A stored line longer than 255 characters is compared by its start.
  base_.SetFile("M.LST", Dos({entry + "tail"}));
  EXPECT_EQ(AddAddress("M.LST", false, prefix), -1);
  EXPECT_EQ(base_.GetFile("M.LST"), Dos({entry + "tail"}));
}

// A file that the probe did not see but that is there after all is used
// as it stands: no "All" written into it, and its lines are searched.
TEST_F(ListFileTest, FileFoundAfterAllIsUsedAsItStands) {
  base_.SetFile("NEG.LST", Dos({"X", " !1:234/56.0"}));
  files_.FailOn(FileOp::kOpen, "NEG.LST", kTooManyOpenFiles);
  EXPECT_EQ(AddAddress("NEG.LST", true, ""), -1);
  EXPECT_EQ(base_.GetFile("NEG.LST"), Dos({"X", " !1:234/56.0"}));
  files_.FailOn(FileOp::kOpen, "NEG.LST", kTooManyOpenFiles);
  EXPECT_EQ(AddAddress("NEG.LST", true, "", NodeAddress{1, 234, 57, 0}), -1);
  EXPECT_EQ(base_.GetFile("NEG.LST"),
            Dos({"X", " !1:234/56.0", " !1:234/57.0"}));
}

struct FailureCase {
  const char* what;
  bool exists;  // the list file is there before
  bool negated;
  FileOp op;
  int nth;  // of the operation on the list file
  const char* message;
  const char* list_after;  // null when the list file is gone
  const char* file = "L.LST";  // the file whose operation fails
};

// Each failing step of an add ends the run with its message; nothing says
// the entry was added.
TEST_F(ListFileTest, FailingStepsEndTheRun) {
  const FailureCase cases[] = {
      // Opens: the probe, the creation or the reading, the appending.
      {"create", false, false, FileOp::kOpen, 2, "Error opening L.LST",
       nullptr},
      {"open to read", true, false, FileOp::kOpen, 2, "Error opening L.LST",
       "A\r\n"},
      {"open to append", true, false, FileOp::kOpen, 3, "Error writing L.LST",
       "A\r\n"},
      {"write entry", true, false, FileOp::kWrite, 1, "Error writing L.LST",
       "A\r\n"},
      {"close entry", true, false, FileOp::kClose, 3, "Error writing L.LST",
       "A\r\n 1:234/56.0\r\n"},
      {"write entry of new", false, false, FileOp::kWrite, 1,
       "Error writing L.LST", ""},
      // A new negated list is written as L.LS$ and renamed.
      {"create before All", false, true, FileOp::kOpen, 1,
       "Error opening L.LST", nullptr, "L.LS$"},
      {"write All", false, true, FileOp::kWrite, 1, "Error writing L.LST",
       nullptr, "L.LS$"},
      {"flush All", false, true, FileOp::kFlush, 1, "Error writing L.LST",
       nullptr, "L.LS$"},
      {"close after All", false, true, FileOp::kClose, 1, "Error writing L.LST",
       nullptr, "L.LS$"},
      // Giving the file its name is opening it, as for a directory there.
      {"rename after All", false, true, FileOp::kRename, 1,
       "Error opening L.LST", nullptr},
  };
  for (const FailureCase& c : cases) {
    FakeFileSystem base;
    if (c.exists) base.SetFile("L.LST", "A\r\n");
    FaultyFileSystem faulty(base);
    faulty.FailOn(c.op, c.file, kDiskFull, c.nth);
    RecordingConsole console;
    FixedClock clock;
    RunContext run(Platform{faulty, console, clock});
    ASSERT_EQ(run.log.Open("HORAX.LOG"), kOk);
    Outcome o =
        AddAddressToList(run, kRemote, Target("L.LST", c.negated, ""), kFlag);
    ASSERT_TRUE(o.ends()) << c.what;
    EXPECT_EQ(o.exit_code(), 1) << c.what;
    EXPECT_EQ(console.text(), std::string(c.message) + "\n") << c.what;
    run.log.Close();
    // Detail logging is off here: the log stays empty.
    EXPECT_EQ(base.GetFile("HORAX.LOG"), "") << c.what;
    EXPECT_FALSE(base.HasFile(kFlag)) << c.what;
    if (c.list_after == nullptr) {
      EXPECT_FALSE(base.HasFile("L.LST")) << c.what;
    } else {
      EXPECT_EQ(base.GetFile("L.LST"), c.list_after) << c.what;
    }
    EXPECT_FALSE(base.HasFile("L.LS$")) << c.what;
    EXPECT_EQ(faulty.injected(), 1) << c.what;
    EXPECT_EQ(base.open_files(), 0) << c.what;
  }
}

TEST_F(ListFileTest, FailureIsLoggedWhileDetailLoggingIsOn) {
  run_.log_active = true;
  files_.FailOn(FileOp::kWrite, "L.LST", kDiskFull);
  EXPECT_EQ(AddGroup("1:2/*", "L.LST", false, ""), 1);
  EXPECT_EQ(Log(),
            Lines({"File L.LST exists result: FALSE", "Error writing L.LST"}));
}

// Errors of the flag file are ignored: a failure there leaves the entry and
// its log line in place. The flag is written as HORAX.FL$ and renamed, so
// that it is whole or absent.
TEST_F(ListFileTest, FailingFlagIsDropped) {
  files_.FailOn(FileOp::kWrite, "HORAX.FL$", kDiskFull);
  EXPECT_EQ(AddAddress("L.LST", false, ""), -1);
  EXPECT_FALSE(base_.HasFile(kFlag));
  EXPECT_FALSE(base_.HasFile("HORAX.FL$"));
  EXPECT_EQ(Log(), Lines({" 1:234/56.0 is added to L.LST"}));
  files_.FailOn(FileOp::kOpen, "FLAG\\X.FLG", kPathNotFound, 1, true);
  flag_file_ = "FLAG\\X.FLG";
  EXPECT_EQ(AddAddress("L.LST", false, "", NodeAddress{1, 2, 3, 4}), -1);
  EXPECT_EQ(Log(), Lines({" 1:2/3.4 is added to L.LST"}));
  EXPECT_EQ(console_.text(), "");
}

TEST_F(ListFileTest, CreateNegatedList) {
  for (FailureHandling handling :
       {FailureHandling::kIgnore, FailureHandling::kImmediateCheck}) {
    IgnoreError(base_.Erase("NEG.LST"));
    EXPECT_FALSE(CreateNegatedList(run_, "NEG.LST", handling).ends());
    EXPECT_EQ(base_.GetFile("NEG.LST"), "All\r\n");
    // An existing file is left alone.
    base_.SetFile("NEG.LST", "keep");
    EXPECT_FALSE(CreateNegatedList(run_, "NEG.LST", handling).ends());
    EXPECT_EQ(base_.GetFile("NEG.LST"), "keep");
  }
  EXPECT_FALSE(base_.HasFile(kFlag));
  EXPECT_EQ(base_.FileNames(),
            (std::vector<std::string>{"HORAX.LOG", "NEG.LST"}));
  EXPECT_EQ(Log(), "");
}

// An empty negated list would refuse everybody once read as a mask list:
// it is made anew with "All", wherever it is met, and the log says so. A
// list with only a Ctrl-Z or an entry is no empty list.
TEST_F(ListFileTest, EmptyNegatedListIsMadeWhole) {
  base_.SetFile("NEG.LST", "");
  EXPECT_FALSE(
      CreateNegatedList(run_, "NEG.LST", FailureHandling::kIgnore).ends());
  EXPECT_EQ(base_.GetFile("NEG.LST"), "All\r\n");
  base_.SetFile("NEG.LST", "");
  EXPECT_EQ(AddAddress("NEG.LST", true, "X"), -1);
  EXPECT_EQ(base_.GetFile("NEG.LST"), Dos({"All", "X !1:234/56.0"}));
  EXPECT_EQ(Log(), Lines({"File NEG.LST was empty: created anew with All.",
                          "File NEG.LST was empty: created anew with All.",
                          "X !1:234/56.0 is added to NEG.LST"}));
  for (const char* content : {"\x1a", " !1:2/3.0\r\n"}) {
    base_.SetFile("NEG.LST", content);
    EXPECT_FALSE(
        CreateNegatedList(run_, "NEG.LST", FailureHandling::kIgnore).ends());
    EXPECT_EQ(base_.GetFile("NEG.LST"), content);
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(ListFileTest, CreateNegatedListFailures) {
  // Errors ignored: the caller goes on and nothing is said.
  files_.FailOn(FileOp::kWrite, "NEG.LS$", kDiskFull);
  EXPECT_FALSE(
      CreateNegatedList(run_, "NEG.LST", FailureHandling::kIgnore).ends());
  EXPECT_EQ(console_.text(), "");
  // Under the immediate check: the run stops with the error number. The
  // list is written as NEG.LS$, then renamed.
  const struct {
    FileOp op;
    const char* file;
    DosError error;
  } cases[] = {{FileOp::kOpen, "NEG.LS$", kPathNotFound},
               {FileOp::kWrite, "NEG.LS$", kDiskFull},
               {FileOp::kFlush, "NEG.LS$", kDiskFull},
               {FileOp::kClose, "NEG.LS$", kAccessDenied},
               {FileOp::kRename, "NEG.LST", kAccessDenied}};
  for (const auto& [op, file, error] : cases) {
    IgnoreError(base_.Erase("NEG.LST"));
    files_.FailOn(op, file, error, 1);
    console_.clear();
    Outcome o =
        CreateNegatedList(run_, "NEG.LST", FailureHandling::kImmediateCheck);
    ASSERT_TRUE(o.ends()) << error;
    EXPECT_EQ(o.exit_code(), error);
    std::string number = std::to_string(error);
    number.insert(0, 3 - number.size(), '0');
    EXPECT_EQ(console_.text(),
              "Runtime error " + number + " at CreateNegatedList.\n");
    // Nothing half made stays behind.
    EXPECT_EQ(base_.FileNames(), std::vector<std::string>{"HORAX.LOG"});
  }
}

}  // namespace
}  // namespace horax
