// What a run gets from the operating system, handed down from main().
#ifndef HORAX_PLATFORM_PLATFORM_H_
#define HORAX_PLATFORM_PLATFORM_H_

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace horax {

struct Platform {
  FileSystem& files;
  Console& console;
  Clock& clock;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_PLATFORM_H_
