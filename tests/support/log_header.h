// The start header that a normal or RESET run writes to the event log, for
// the tests that compare whole logs.
#ifndef HORAX_TESTS_SUPPORT_LOG_HEADER_H_
#define HORAX_TESTS_SUPPORT_LOG_HEADER_H_

#include <string>

namespace horax {

// What the header shows; the defaults are those of an empty HORAX.CTL and
// task 1.
struct LogHeader {
  std::string sys_path{};
  std::string history = "T-HIST.$01";
  std::string address = "2:5020/9999.0";
  std::string log = "HORAX.LOG";
  std::string flag{};
};

// Two empty lines, then the header's lines behind `stamp` ("<stamp> " for
// logs whose stamps are masked), each ended by CR LF.
inline std::string StartHeader(const LogHeader& h = {},
                               const std::string& stamp = "<stamp> ") {
  std::string text = "\r\n\r\n";
  for (const std::string& line :
       {std::string("--- HORAX started"), std::string("HORAX.LST = HORAX.LST"),
        "SysPath = " + h.sys_path, "T-HIST.$* = " + h.history,
        "Address = " + h.address, "Log = " + h.log, "Flag = " + h.flag}) {
    text += stamp + line + "\r\n";
  }
  return text;
}

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_LOG_HEADER_H_
