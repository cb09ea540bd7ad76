// A program for the tests that holds a node's lock as a run of horax holds
// it: takes it through the real file layer, says "held" on its output, and
// holds it until its input closes; then it lets go and ends.
//   horax_hold_node_lock NODE_DIR
// Exit codes: 0 held and let go, 1 the lock could not be taken (a line says
// why), 2 bad arguments.
#include <iostream>
#include <string>

#include "platform/native.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cout << "Usage: horax_hold_node_lock NODE_DIR" << std::endl;
    return 2;
  }
  horax::NativeFileSystem files(argv[1]);
  if (horax::DosError error = files.TryLockNode(); error != horax::kOk) {
    std::cout << "not held: " << files.ErrorText(error) << std::endl;
    return 1;
  }
  std::cout << "held" << std::endl;
  for (char c; std::cin.get(c);) {
  }
  files.UnlockNode();
  std::cout << "let go" << std::endl;
  return 0;
}
