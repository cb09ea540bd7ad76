// Starts one program and tells its wall time and peak memory.
//
//   horax_launcher DIR PROGRAM [ARGUMENT]...
//
// Runs PROGRAM in DIR with its console on /dev/null and prints
// "<wall milliseconds> <peak KiB> <exit code> <cpu milliseconds>", the cpu
// time being user and system time together. A child's peak memory (ru_maxrss)
// counts the memory of the process it was started from, so the benchmark
// starts its programs from this small, statically linked one, not from
// itself.
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, argv[1]);

  timespec start;
  timespec end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  if (posix_spawn(&pid, argv[2], &actions, nullptr, argv + 2, environ) != 0) {
    return 3;
  }
  int status = 0;
  struct rusage usage;
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 3;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);

  double millis = (end.tv_sec - start.tv_sec) * 1e3 +
                  (end.tv_nsec - start.tv_nsec) / 1e6;
  double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  printf("%.6f %ld %d %.6f\n", millis, usage.ru_maxrss, code, cpu);
  return 0;
}
