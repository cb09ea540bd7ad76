// Temporary node directories and runs of HORAX in them.
#include "support/node_dir.h"

#include <stdlib.h>
#ifndef _WIN32  // windows_node_dir.cc has what differs on Windows
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/native.h"
#include "run/driver.h"

namespace horax {

#ifndef _WIN32
// Makes a temporary directory, lets a test fill and inspect it, and runs HORAX there. Run calls
// RunMain in this process with a recorded console, while RunBinary goes through RunProcess, which
// chains StartProcess and FinishProcess. StartProcess hands over a pid and the read end of a pipe;
// FinishProcess drains and closes that pipe, then reaps the child, so it must be called once per
// started process, also after KillProcess. MaskStamps and WithoutBanner trim the output for
// comparison.
NodeDir::NodeDir() {
  std::string tmpl =
      (std::filesystem::temp_directory_path() / "horax-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so tmpl holds the real path afterwards.
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  path_ = tmpl;
}
#endif

NodeDir::~NodeDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string NodeDir::PathOf(const std::string& name) const {
  return path_ + "/" + name;
}

void NodeDir::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out << content;
}

std::string NodeDir::Read(const std::string& name) const {
  // A missing file reads as an empty string, just like an empty one; Exists tells them apart.
  std::ifstream in(PathOf(name), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool NodeDir::Exists(const std::string& name) const {
  return std::filesystem::exists(PathOf(name));
}

void NodeDir::MakeDir(const std::string& name) const {
  std::filesystem::create_directories(PathOf(name));
}

void NodeDir::Remove(const std::string& name) const {
  std::filesystem::remove(PathOf(name));
}

std::vector<std::string> NodeDir::List() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) {
    std::string name = e.path().filename().string();
    if (name != kNodeLockFileName) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

RunResult NodeDir::Run(const std::vector<std::string>& args,
                       FileSystem* files) const {
  NativeFileSystem real(path_);
  RecordingConsole console;
  FixedClock clock;
  Platform platform{files != nullptr ? *files : real, console, clock};
  RunResult result;
  result.exit_code = RunMain(args, platform);
  result.console = console.text();
  return result;
}

RunResult NodeDir::RunBinary(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{HoraxBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(path_, argv);
}

std::string HoraxBinary() {
  const char* from_env = getenv("HORAX_BINARY");
  return from_env != nullptr ? from_env : HORAX_BINARY_PATH;
}

#ifndef _WIN32
StartedProcess StartProcess(const std::string& dir,
                            const std::vector<std::string>& argv,
                            const std::vector<std::string>& env) {
  int pipe_fds[2];
  // Close-on-exec keeps a child forked by another thread from holding this write end across its
  // exec, which would delay the end of file here. The copies made by dup2 lack the flag and so
  // survive the exec.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time.
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, and a relative argv[0] is resolved in dir, since chdir came
    // first.
    execv(args[0], args.data());
    _exit(127);
  }
  // While the parent kept its own write end open, the read loop in FinishProcess would not see end
  // of file.
  close(pipe_fds[1]);
  return StartedProcess{pid, pipe_fds[0]};
}

RunResult FinishProcess(StartedProcess process) {
  RunResult result;
  char buffer[4096];
  ssize_t n;
  // Drained before waitpid: a child with more output than the pipe holds would block on writing
  // while the parent waited for it.
  while ((n = read(process.output_fd, buffer, sizeof buffer)) > 0) {
    result.console.append(buffer, static_cast<std::size_t>(n));
  }
  close(process.output_fd);
  int status = 0;
  waitpid(process.pid, &status, 0);
  // A child ended by a signal gets 128 plus its number, as in a shell: SIGKILL is 9, so 137.
  result.exit_code =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

void KillProcess(const StartedProcess& process) {
  kill(process.pid, SIGKILL);
}
#endif

RunResult RunProcess(const std::string& dir,
                     const std::vector<std::string>& argv,
                     const std::vector<std::string>& env) {
  return FinishProcess(StartProcess(dir, argv, env));
}

std::string MaskStamps(const std::string& text) {
  static const std::regex kStamp(
      R"([0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} )");
  return std::regex_replace(text, kStamp, "<stamp> ");
}

std::string WithoutBanner(const std::string& console) {
  std::size_t pos = 0;
  // Each round moves pos just past the next newline: "a\nb\nc\nd\n" gives 2, 4, 6 and leaves
  // "d\n". Text with fewer than three newlines gives an empty string.
  for (int i = 0; i < 3 && pos != std::string::npos; ++i) {
    pos = console.find('\n', pos);
    if (pos != std::string::npos) ++pos;
  }
  return pos == std::string::npos ? std::string() : console.substr(pos);
}

}  // namespace horax
