// What the whole-run benchmarks share: a program timed as a whole process
// through the small static launcher (launcher.cc), which reports its wall
// time, CPU time and peak memory; and writing the files of a node.
#ifndef HORAX_BENCH_LAUNCHED_RUN_H_
#define HORAX_BENCH_LAUNCHED_RUN_H_

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace horax_bench {

struct Sample {
  double millis = 0;      // wall time
  double cpu_millis = 0;  // user and system time of the child
  long peak_kib = 0;      // ru_maxrss of the child
  int exit_code = 0;
};

// The name the messages of Die begin with.
inline std::string bench_name = "bench";

[[noreturn]] inline void Die(const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", bench_name.c_str(), what.c_str(),
               std::strerror(errno));
  std::exit(1);
}

// The launcher that starts every timed program (launcher.cc).
inline std::string launcher_path = HORAX_LAUNCHER_PATH;

// Runs `args` in `dir` with the console on /dev/null, through the launcher:
// wall time from just before the start to just after the end, peak memory
// from wait4.
inline Sample RunProgram(const std::vector<std::string>& args,
                         const std::string& dir) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) Die("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> all = {launcher_path, dir};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (const std::string& arg : all) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid;
  int error =
      posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (error != 0) {
    errno = error;
    Die("cannot start " + launcher_path);
  }
  std::string report;
  char chunk[256];
  ssize_t n;
  while ((n = read(out[0], chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Die("reading from the launcher");
    report.append(chunk, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Die("waitpid");
  }
  Sample sample;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(report.c_str(), "%lf %ld %d %lf", &sample.millis,
                  &sample.peak_kib, &sample.exit_code,
                  &sample.cpu_millis) != 4) {
    errno = 0;
    Die("the launcher could not run " + args[0]);
  }
  return sample;
}

inline void WriteFile(const std::string& path, const std::string& data) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Die("cannot create " + path);
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Die("cannot write " + path);
    done += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) Die("cannot close " + path);
}

}  // namespace horax_bench

#endif  // HORAX_BENCH_LAUNCHED_RUN_H_
