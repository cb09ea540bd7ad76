// When the accounting period began: read from the log beside RESET, which
// writes the line it is known by (limits/reset.h, FindPeriodStart).
#ifndef HORAX_USAGE_PERIOD_START_H_
#define HORAX_USAGE_PERIOD_START_H_

#include "limits/reset.h"

#endif  // HORAX_USAGE_PERIOD_START_H_
