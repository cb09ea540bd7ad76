// Runs of the built binary with different control files, seen through the
// start header of the event log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/node_dir.h"

namespace horax {
namespace {

// The first nine lines of a masked log, each with its line end.
std::string HeaderOf(const std::string& masked_log) {
  std::size_t end = 0;
  for (int i = 0; i < 9 && end != std::string::npos; ++i) {
    end = masked_log.find("\r\n", end);
    if (end != std::string::npos) end += 2;
  }
  return end == std::string::npos ? masked_log : masked_log.substr(0, end);
}

struct Header {
  std::string sys_path;
  std::string history;
  std::string address;
  std::string log;
  std::string flag;
};

std::string HeaderText(const Header& h) {
  return Dos(
      {"", "", "<stamp> --- HORAX started", "<stamp> HORAX.LST = HORAX.LST",
       "<stamp> SysPath = " + h.sys_path, "<stamp> T-HIST.$* = " + h.history,
       "<stamp> Address = " + h.address, "<stamp> Log = " + h.log,
       "<stamp> Flag = " + h.flag});
}

TEST(ControlFileE2eTest, SettingsSeenInTheHeader) {
  const std::string f250(250, 'f');
  const struct {
    const char* what;
    std::string ctl;
    std::vector<std::string> args;
    const char* log_file;  // where the log lands
    Header header;
  } cases[] = {
      {"empty file: defaults",
       "",
       {},
       "HORAX.LOG",
       {"", "T-HIST.$01", "2:5020/9999.0", "HORAX.LOG", ""}},
      {"comments only",
       Dos({"; LOG other.log", ";", ""}),
       {},
       "HORAX.LOG",
       {"", "T-HIST.$01", "2:5020/9999.0", "HORAX.LOG", ""}},
      {"SYSPATH gets a backslash",
       Dos({"SYSPATH C:\\TMAIL"}),
       {"2"},
       "HORAX.LOG",
       {"C:\\TMAIL\\", "C:\\TMAIL\\T-HIST.$02", "2:5020/9999.0", "HORAX.LOG",
        ""}},
      {"SYSPATH with a backslash and blanks",
       Dos({"SYSPATH C:\\TMAIL\\   "}),
       {},
       "HORAX.LOG",
       {"C:\\TMAIL\\", "C:\\TMAIL\\T-HIST.$01", "2:5020/9999.0", "HORAX.LOG",
        ""}},
      {"SYSPATH drive only",
       Dos({"SYSPATH C:"}),
       {},
       "HORAX.LOG",
       {"C:\\", "C:\\T-HIST.$01", "2:5020/9999.0", "HORAX.LOG", ""}},
      {"SYSPATH ending in a slash",
       Dos({"SYSPATH /var/tmail/"}),
       {},
       "HORAX.LOG",
       {"/var/tmail/\\", "/var/tmail/\\T-HIST.$01", "2:5020/9999.0",
        "HORAX.LOG", ""}},
      {"SYSPATH after the others and then alone",
       Dos({"SYSPATH D:\\", "LOG HORAX.LOG", "SYSPATH"}),
       {"3"},
       "HORAX.LOG",
       {"D:\\", "D:\\T-HIST.$03", "2:5020/9999.0", "HORAX.LOG", ""}},
      {"SYSPATH and one blank empties it",
       Dos({"SYSPATH D:\\", "SYSPATH "}),
       {},
       "HORAX.LOG",
       {"", "T-HIST.$01", "2:5020/9999.0", "HORAX.LOG", ""}},
      {"LOG with two blanks",
       Dos({"LOG  x.log"}),
       {},
       "x.log",
       {"", "T-HIST.$01", "2:5020/9999.0", " x.log", ""}},
      {"FLAG with a comment",
       Dos({"FLAG c:\\tmail\\limits.flg ; raised on changes"}),
       {},
       "HORAX.LOG",
       {"", "T-HIST.$01", "2:5020/9999.0", "HORAX.LOG",
        "c:\\tmail\\limits.flg "}},
      {"ADDRESS with a comment",
       Dos({"ADDRESS 2:345/678.1 ; point"}),
       {},
       "HORAX.LOG",
       {"", "T-HIST.$01", "2:345/678.0", "HORAX.LOG", ""}},
      {"ADDRESS without a comment",
       Dos({"ADDRESS 2:345/678.1"}),
       {},
       "HORAX.LOG",
       {"", "T-HIST.$01", "2:345/678.1", "HORAX.LOG", ""}},
      {"ADDRESS without a point",
       Dos({"ADDRESS 2:345/678"}),
       {},
       "HORAX.LOG",
       {"", "T-HIST.$01", "2:345/0.678", "HORAX.LOG", ""}},
      {"line starting with a blank",
       Dos({" LOG x.log", " FLAG y"}),
       {},
       "HORAX.LOG",
       {"", "T-HIST.$01", "2:5020/9999.0", "HORAX.LOG", ""}},
      {"two LOG lines",
       Dos({"LOG first.log", "LOG second.log"}),
       {},
       "second.log",
       {"", "T-HIST.$01", "2:5020/9999.0", "second.log", ""}},
      {"keywords in lower and mixed case",
       Dos({"syspath c:\\TMail", "Log Node.Log", "flag Limits.Flg",
            "address 1:23/45.6"}),
       {},
       "Node.Log",
       {"c:\\TMail\\", "c:\\TMail\\T-HIST.$01", "1:23/45.6", "Node.Log",
        "Limits.Flg"}},
      {"unknown keywords and lines without a blank",
       Dos({"LOGFILE a.log", "LOG", "FLAG\tx", "PATH c:\\"}),
       {},
       "HORAX.LOG",
       {"", "T-HIST.$01", "2:5020/9999.0", "HORAX.LOG", ""}},
      // The line is read as its first 255 characters and the rest of it is
      // skipped; the header line itself is cut to 255 characters too.
      {"line over 255 characters",
       Dos({"FLAG " + f250 + "LOG hidden.log", "LOG x.log"}),
       {},
       "x.log",
       {"", "T-HIST.$01", "2:5020/9999.0", "x.log", f250.substr(0, 228)}},
      {"last line without line end",
       "FLAG a\r\nLOG b.log",
       {},
       "b.log",
       {"", "T-HIST.$01", "2:5020/9999.0", "b.log", "a"}},
      {"Ctrl-Z ends the file",
       Dos({"FLAG a"}) + "\x1a" + Dos({"LOG b.log"}),
       {},
       "HORAX.LOG",
       {"", "T-HIST.$01", "2:5020/9999.0", "HORAX.LOG", "a"}},
  };
  for (const auto& c : cases) {
    NodeDir node;
    node.Write("HORAX.CTL", c.ctl);
    RunResult r = node.RunBinary(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.what << "\n" << r.console;
    ASSERT_TRUE(node.Exists(c.log_file)) << c.what;
    EXPECT_EQ(HeaderOf(MaskStamps(node.Read(c.log_file))), HeaderText(c.header))
        << c.what;
  }
}

TEST(ControlFileE2eTest, ControlFileNameIsFoundInAnyLetterCase) {
  NodeDir node;
  node.Write("horax.Ctl", Dos({"LOG Run.Log"}));
  RunResult r = node.RunBinary({});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(WithoutBanner(r.console), "Error reading T-HIST file.\n");
  EXPECT_EQ(node.List(), (std::vector<std::string>{"Run.Log", "horax.Ctl"}));
}

}  // namespace
}  // namespace horax
