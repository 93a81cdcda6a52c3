#include "platform/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <strings.h>

#include "platform/host_env.h"

ExecState dosExec;

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool isInterpreterName(std::string_view p) {
  return strncasecmp(std::string(p).c_str(), "\\command.com", 13) == 0 ||
         strncasecmp(std::string(p).c_str(), "command.com", 12) == 0;
}

}  // namespace

std::vector<std::string> splitArguments(std::string_view arguments) {
  std::vector<std::string> words;
  std::string word;
  for (char c : arguments) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string resolveProgram(std::string_view program) {
  if (program.empty()) return {};
  if (isInterpreterName(program)) {
    std::string shell = environmentValue("SHELL");
    return shell.empty() ? std::string("/bin/sh") : shell;
  }
  std::string host = dosHostPath(program);
  if (host.empty()) return {};
  std::string found = dosFindExisting(program);
  if (host.find('/') != std::string::npos) return found;
  if (!found.empty()) return "./" + found;
  std::string path = environmentValue("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + host;
      if (isExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

void dosExecute(std::string_view program, std::string_view arguments, ExecStdio io) {
  dosExec = ExecState{};
  std::string file = resolveProgram(program);
  if (file.empty()) {
    dosExec.error = DOS_FILE_NOT_FOUND;
    return;
  }
  std::vector<std::string> words = splitArguments(arguments);
  words.insert(words.begin(), file);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    dosExec.error = DOS_NO_MEMORY;
    return;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    dosExec.error = DOS_NO_MEMORY;
    return;
  }
  if (pid == 0) {
    // The program gets the default signal handling, not the editor's.
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE, SIGXFSZ, SIGHUP, SIGINT, SIGTERM})
      signal(s, SIG_DFL);
    if (io.input >= 0 && io.input != 0) dup2(io.input, 0);
    if (io.output >= 0 && io.output != 1) dup2(io.output, 1);
    execv(file.c_str(), argv.data());
    int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int childErr = 0;
  ssize_t got;
  do {
    got = read(report[0], &childErr, sizeof childErr);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof childErr)) {
    dosExec.error = childErr == ENOENT ? DOS_FILE_NOT_FOUND
                    : childErr == ENOMEM ? DOS_NO_MEMORY
                                         : DOS_ACCESS_DENIED;
    return;
  }
  if (WIFSIGNALED(status))
    dosExec.result = static_cast<std::uint16_t>(0x100 | (WTERMSIG(status) & 0xFF));
  else
    dosExec.result = static_cast<std::uint16_t>(WEXITSTATUS(status) & 0xFF);
}
