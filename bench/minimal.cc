// The yardstick of start-up: a C++ program that starts and exits, built with
// the same compiler, flags and standard library as horax.
#include <string>

int main(int argc, char** argv) {
  // Something of the standard library, so that it is linked and loaded as in
  // horax; the work itself is nothing.
  std::string name(argc > 0 ? argv[0] : "");
  return name.empty() ? 1 : 0;
}
