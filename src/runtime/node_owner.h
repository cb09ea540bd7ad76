// Root in the node directory of another user: a HORAX program that would
// make or change files there refuses, since the files root made would be
// root's and the node's own runs could no longer change them.
#ifndef HORAX_RUNTIME_NODE_OWNER_H_
#define HORAX_RUNTIME_NODE_OWNER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace horax {

// The line that says as whom to run the command instead, e.g.
//   The node directory belongs to ftn: run this as ftn, not as root
//   (runuser -u ftn -- horax RESET); nothing was changed.
std::string ForeignNodeLine(std::string_view owner, std::string_view program,
                            const std::vector<std::string>& args);

// True, having written ForeignNodeLine to the console, when the program
// runs as root in a node directory of another user
// (FileSystem::ForeignNodeOwner); false, having written nothing, otherwise.
// Call it before anything is made or changed.
bool RefusesForeignNode(const Platform& platform, std::string_view program,
                        const std::vector<std::string>& args);

}  // namespace horax

#endif  // HORAX_RUNTIME_NODE_OWNER_H_
