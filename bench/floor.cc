// The floor of a whole run: the least a program can do to read what horax
// reads and write as many bytes as horax writes. Large blocks, plain system
// calls, nothing else.
//
//   horax_floor [--read FILE] [--write FILE BYTES] [--erase FILE]...
//
// Exits 0 when every step worked, 1 otherwise.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kBlock = 1 << 20;
// Untouched until used, so a small run does not pay for the whole block.
char buffer[kBlock];

bool ReadAll(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n;
  while ((n = read(fd, buffer, kBlock)) > 0) {
  }
  close(fd);
  return n == 0;
}

bool WriteBytes(const char* name, unsigned long long bytes) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The bytes come from real memory, as a writer's text does, not from
  // pages the system has never handed out.
  std::memset(buffer, 'x', bytes < kBlock ? static_cast<std::size_t>(bytes)
                                          : kBlock);
  bool ok = true;
  while (ok && bytes > 0) {
    std::size_t size = bytes < kBlock ? static_cast<std::size_t>(bytes) : kBlock;
    ok = write(fd, buffer, size) == static_cast<ssize_t>(size);
    bytes -= size;
  }
  return close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--read") == 0 && i + 1 < argc) {
      ok = ReadAll(argv[++i]) && ok;
    } else if (std::strcmp(argv[i], "--write") == 0 && i + 2 < argc) {
      const char* name = argv[++i];
      ok = WriteBytes(name, std::strtoull(argv[++i], nullptr, 10)) && ok;
    } else if (std::strcmp(argv[i], "--erase") == 0 && i + 1 < argc) {
      ok = unlink(argv[++i]) == 0 && ok;
    } else {
      return 2;
    }
  }
  return ok ? 0 : 1;
}
