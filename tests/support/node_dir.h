// A node directory for a test: a fresh temporary directory that is removed
// afterwards, with its files written and read by name, and HORAX run in it,
// in process or as the built binary.
#ifndef HORAX_TESTS_SUPPORT_NODE_DIR_H_
#define HORAX_TESTS_SUPPORT_NODE_DIR_H_

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/test_platform.h"

namespace horax {

struct RunResult {
  int exit_code = -1;
  std::string console;
};

class NodeDir {
 public:
  NodeDir();
  ~NodeDir();
  NodeDir(const NodeDir&) = delete;
  NodeDir& operator=(const NodeDir&) = delete;

  const std::string& path() const { return path_; }
  std::string PathOf(const std::string& name) const;
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void MakeDir(const std::string& name) const;
  void Remove(const std::string& name) const;
  // The names in the directory, sorted; the node lock's file aside, which
  // any run that took the lock leaves behind.
  std::vector<std::string> List() const;

  // Runs HORAX in process on this directory through `files` (a real file
  // layer on it when null), with a FixedClock.
  RunResult Run(const std::vector<std::string>& args,
                FileSystem* files = nullptr) const;
  // Runs the built binary in this directory; the console is its output.
  RunResult RunBinary(const std::vector<std::string>& args) const;

 private:
  std::string path_;
};

// The path of the built horax binary, handed over by the build.
std::string HoraxBinary();

// Runs `argv` in `dir`, with `env` added to the environment; stdout and
// stderr go into the result's console.
RunResult RunProcess(const std::string& dir,
                     const std::vector<std::string>& argv,
                     const std::vector<std::string>& env = {});

// A process started by StartProcess, to be collected by FinishProcess.
struct StartedProcess {
  int pid = -1;
  int output_fd = -1;
};
StartedProcess StartProcess(const std::string& dir,
                            const std::vector<std::string>& argv,
                            const std::vector<std::string>& env = {});
RunResult FinishProcess(StartedProcess process);
// Ends a started process at once, as a crash would; FinishProcess still
// collects it.
void KillProcess(const StartedProcess& process);

// The text with every "dd/mm/yyyy hh:mm:ss " stamp replaced by "<stamp> ".
std::string MaskStamps(const std::string& text);

// The console of a run without its three banner lines.
std::string WithoutBanner(const std::string& console);

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_NODE_DIR_H_
