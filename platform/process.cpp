// Child processes through posix_spawn, which reports a failed exec as its own error (the
// program missing, not executable) instead of leaving a child that dies at once, and which
// is safe in a program with threads (the node builder's, SDL's), where fork is not.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// How often EndProcess looks whether the child has gone (milliseconds).
constexpr int kEndPollMs = 20;

// The spawn's attributes and file actions, released however the start ends.
struct SpawnSetup {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

void SleepMs(int milliseconds) {
  struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

// Reaps `pid` when it has ended; true then, with `end` filled.
bool Reap(int pid, int flags, ProcessEnd& end) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, flags);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return false;
  if (got < 0) {
    end = ProcessEnd{true, -1};  // not a child of ours (any more)
    return true;
  }
  if (WIFEXITED(status)) {
    end = ProcessEnd{true, WEXITSTATUS(status)};
  } else {
    end = ProcessEnd{false, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
  }
  return true;
}

}  // namespace

int StartProcess(const std::vector<std::string>& arguments, const std::string& errorFile, int& error) {
  error = 0;
  if (arguments.empty() || arguments[0].empty()) {
    error = ENOENT;
    return -1;
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup;
  // The child starts with the signals at their defaults and none blocked, whatever VORN's
  // handlers and masks are, in a process group of its own.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGCHLD}) sigaddset(&defaults, number);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  if (errorFile.empty()) {
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  } else {
    // Made here, so that a folder where it cannot be made is told as the reason.
    int file = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0) {
      error = errno;
      return -1;
    }
    close(file);
    posix_spawn_file_actions_addopen(&setup.actions, 2, errorFile.c_str(), O_WRONLY | O_APPEND, 0);
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The WAD files, the window system's connection and the rest stay VORN's.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
#endif

  pid_t pid = 0;
  int result = posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
  if (result != 0) {
    error = result;
    return -1;
  }
  return pid;
}

bool ProcessEnded(int pid, ProcessEnd& end) { return pid <= 0 || Reap(pid, WNOHANG, end); }

ProcessEnd EndProcess(int pid, int graceMs) {
  ProcessEnd end;
  if (pid <= 0) return end;
  if (Reap(pid, WNOHANG, end)) return end;
  // The group reaches what the child started itself (a wrapper such as flatpak's).
  if (kill(-pid, SIGTERM) != 0) kill(pid, SIGTERM);
  for (int waited = 0; waited < graceMs; waited += kEndPollMs) {
    if (Reap(pid, WNOHANG, end)) return end;
    SleepMs(kEndPollMs);
  }
  if (kill(-pid, SIGKILL) != 0) kill(pid, SIGKILL);
  Reap(pid, 0, end);
  return end;
}

bool ProcessExists(int pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

std::string ProcessEndText(const ProcessEnd& end) {
  if (end.exited) return "exit status " + std::to_string(end.status);
  const char* name = strsignal(end.status);
  return "killed by signal " + std::to_string(end.status) + (name != nullptr ? std::string(" (") + name + ")" : "");
}

std::vector<std::string> PathFolders() {
  std::vector<std::string> folders;
  const char* path = getenv("PATH");
  if (path == nullptr) return folders;
  std::string text = path;
  size_t start = 0;
  for (;;) {
    size_t colon = text.find(':', start);
    std::string folder = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    folders.push_back(folder.empty() ? "." : folder);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return folders;
}

std::string FindExecutable(const std::string& name, const std::vector<std::string>& folders) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  for (const std::string& folder : folders) {
    std::string path = folder + "/" + name;
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}
