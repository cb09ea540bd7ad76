// The addresses horax-usage is asked for: all of HORAX.DAT, or the
// addresses named (shown even without a record) and the records that the
// other arguments, read as the masks of a rule, select.
#ifndef HORAX_USAGE_SELECTION_H_
#define HORAX_USAGE_SELECTION_H_

#include <string>
#include <vector>

#include "address/address.h"
#include "address/mask.h"
#include "text/finding.h"

namespace horax {

struct Selection {
  bool everything = true;
  std::vector<NodeAddress> addresses;
  MaskList masks;
  // Masks asked for that can select no address, judged as horax-check
  // judges the masks of HORAX.LIM.
  std::vector<Finding> findings;
};

// Reads the arguments: a complete address is an address, anything else a
// mask, completed from `own`.
Selection SelectionOf(const std::vector<std::string>& args,
                      const NodeAddress& own);

// True when the selection shows the record of `address`.
bool Shows(const Selection& selection, const NodeAddress& address);

}  // namespace horax

#endif  // HORAX_USAGE_SELECTION_H_
