// What node_dir.cc does with POSIX calls, done on Windows: the temporary
// directory and the processes of the built programs.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>

#include "support/node_dir.h"

namespace horax {
namespace {

// The handles of the started processes, by process id, until FinishProcess;
// tests start and finish processes from several threads at once.
struct ProcessTable {
  std::mutex mutex;
  std::map<int, HANDLE> handles;
};
ProcessTable& Processes() {
  static ProcessTable table;
  return table;
}

// One argument as the C runtime of the started program splits it again.
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
    return arg;
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// This process's environment with the NAME=VALUE entries of `added`, as an
// environment block; empty when nothing is added.
std::string EnvironmentWith(const std::vector<std::string>& added) {
  if (added.empty()) return {};
  std::map<std::string, std::string> entries;  // by upper-case name
  auto add = [&entries](const std::string& entry) {
    std::size_t equals = entry.find('=', 1);  // "=C:=C:\x" names "=C:"
    entries[Upper(entry.substr(0, equals))] = entry;
  };
  char* block = GetEnvironmentStringsA();
  for (const char* p = block; *p != '\0'; p += std::strlen(p) + 1) add(p);
  FreeEnvironmentStringsA(block);
  for (const std::string& entry : added) add(entry);
  std::string result;
  for (const auto& [name, entry] : entries) {
    result += entry;
    result += '\0';
  }
  result += '\0';
  return result;
}

}  // namespace

NodeDir::NodeDir() {
  std::random_device random;
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path dir =
        temp / ("horax-test-" + std::to_string(random() % 1000000000));
    std::error_code error;
    if (std::filesystem::create_directory(dir, error)) {
      path_ = dir.string();
      return;
    }
  }
  std::abort();
}

StartedProcess StartProcess(const std::string& dir,
                            const std::vector<std::string>& argv,
                            const std::vector<std::string>& env) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) std::abort();
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE input =
      CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  std::string command_line;
  for (const std::string& arg : argv) {
    if (!command_line.empty()) command_line += ' ';
    command_line += Quoted(arg);
  }
  std::string environment = EnvironmentWith(env);
  PROCESS_INFORMATION info{};
  // wine, on a busy machine, now and then fails to start a program that
  // starts the next time: a few tries before the start counts as failed,
  // and then the output says why.
  bool started = false;
  DWORD error = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(100 * attempt);
    started =
        CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                       0, environment.empty() ? nullptr : environment.data(),
                       dir.c_str(), &startup, &info);
    if (!started) error = GetLastError();
  }
  if (!started) {
    const std::string why = "CreateProcess failed with error " +
                            std::to_string(error) + ": " + command_line + "\n";
    DWORD written = 0;
    WriteFile(write_end, why.data(), static_cast<DWORD>(why.size()), &written,
              nullptr);
  }
  CloseHandle(write_end);
  CloseHandle(input);
  int output_fd = _open_osfhandle(reinterpret_cast<intptr_t>(read_end),
                                  _O_RDONLY | _O_BINARY);
  if (!started) return StartedProcess{-1, output_fd};
  CloseHandle(info.hThread);
  {
    std::lock_guard<std::mutex> lock(Processes().mutex);
    Processes().handles[static_cast<int>(info.dwProcessId)] = info.hProcess;
  }
  return StartedProcess{static_cast<int>(info.dwProcessId), output_fd};
}

RunResult FinishProcess(StartedProcess process) {
  RunResult result;
  std::string output;
  char buffer[4096];
  int n;
  while ((n = _read(process.output_fd, buffer, sizeof buffer)) > 0) {
    output.append(buffer, static_cast<std::size_t>(n));
  }
  _close(process.output_fd);
  // The console's CR LF line ends read as the tests of every system expect
  // them, as LF; windows_e2e_test.cc checks the CR LF itself.
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n') {
      continue;
    }
    result.console += output[i];
  }
  HANDLE handle = nullptr;
  {
    ProcessTable& table = Processes();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.handles.find(process.pid);
    if (found != table.handles.end()) {
      handle = found->second;
      table.handles.erase(found);
    }
  }
  if (handle == nullptr) {
    result.exit_code = 127;  // never started, as execv failing on POSIX
    return result;
  }
  WaitForSingleObject(handle, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(handle, &code);
  CloseHandle(handle);
  result.exit_code = static_cast<int>(code);
  return result;
}

void KillProcess(const StartedProcess& process) {
  ProcessTable& table = Processes();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.handles.find(process.pid);
  // 137 is what a killed process ends with on POSIX (128 + SIGKILL).
  if (found != table.handles.end()) TerminateProcess(found->second, 137);
}

}  // namespace horax
