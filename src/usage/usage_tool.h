// horax-usage: how much time each address of the node has used and has
// left before each limit rule fires, who is on which list, as text, as
// tab-separated lines for scripts, or as a web page.
#ifndef HORAX_USAGE_USAGE_TOOL_H_
#define HORAX_USAGE_USAGE_TOOL_H_

#include <string>
#include <vector>

#include "platform/platform.h"

namespace horax {

inline constexpr int kUsageShown = 0;     // shown, nothing wrong in the files
inline constexpr int kUsageWarnings = 1;  // shown, with warnings about them
inline constexpr int kUsageFailed = 2;    // not shown: no lock, no output
inline constexpr int kUsageBadCommandLine = 4;

// Runs the tool with its arguments (program name left out) on the node
// directory that `platform` shows. Takes the node lock only while it reads
// the node's files, and copies HORAX.DAT, so that neither printing nor
// writing the page keeps other runs waiting.
int RunUsageTool(const std::vector<std::string>& args,
                 const Platform& platform);

}  // namespace horax

#endif  // HORAX_USAGE_USAGE_TOOL_H_
