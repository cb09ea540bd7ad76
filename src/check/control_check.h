// HORAX.CTL as HORAX reads it: each setting's value and the line that set
// it, and what in the file HORAX reads otherwise than it was likely meant.
#ifndef HORAX_CHECK_CONTROL_CHECK_H_
#define HORAX_CHECK_CONTROL_CHECK_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/finding.h"
#include "config/control_file.h"
#include "platform/file_system.h"

namespace horax {

// One setting as the file leaves it.
struct SettingRow {
  std::string_view keyword;  // ADDRESS, SYSPATH, FLAG or LOG
  int line = 0;              // the line that set it last; 0: the default
  std::string value;         // as HORAX holds it
};

struct ControlCheck {
  bool found = false;  // HORAX.CTL could be read
  Settings settings;   // as LoadSettings reads them
  std::vector<SettingRow> rows;
  std::vector<Finding> findings;  // in the order of the lines
};

// Reads HORAX.CTL through `files`; the directory of SYSPATH is probed with
// the history file name of `task`.
ControlCheck CheckControlFile(FileSystem& files, std::uint8_t task);

}  // namespace horax

#endif  // HORAX_CHECK_CONTROL_CHECK_H_
