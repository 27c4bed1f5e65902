// Pseudo-terminals in raw mode for the tests of terminal-only output.
#include "tests/support/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Opens a pseudo-terminal; gives its master and an open descriptor of its slave side,
// switched to raw mode so that what the program writes arrives byte for byte.
void OpenRawTerminal(int& master, int& slave) {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const char* name = ptsname(master);
  slave = name == nullptr ? -1 : open(name, O_RDWR | O_NOCTTY);
  if (slave < 0) throw std::runtime_error("no pseudo-terminal slave");
  struct termios mode;
  tcgetattr(slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(slave, TCSANOW, &mode);
}

// Appends what the master has to give (waiting up to `waitMs` for it); false once every
// descriptor of the slave side is closed and everything was read.
bool Drain(int master, std::string& text, int waitMs) {
  struct pollfd ready = {master, POLLIN, 0};
  if (poll(&ready, 1, waitMs) <= 0) return true;
  char buffer[4096];
  ssize_t got = read(master, buffer, sizeof buffer);
  if (got > 0) {
    text.append(buffer, static_cast<size_t>(got));
    return true;
  }
  return got < 0 && errno == EINTR;
}

}  // namespace

TerminalStdout::TerminalStdout() {
  int slave = -1;
  OpenRawTerminal(master, slave);
  fflush(stdout);
  savedStdout = dup(1);
  dup2(slave, 1);
  close(slave);
}

TerminalStdout::~TerminalStdout() {
  if (savedStdout >= 0) Finish();
}

std::string TerminalStdout::Finish() {
  fflush(stdout);
  dup2(savedStdout, 1);
  close(savedStdout);
  savedStdout = -1;
  // The last descriptor of the slave side is closed now, so the reading ends.
  std::string text;
  while (Drain(master, text, 1000)) {
  }
  close(master);
  master = -1;
  return text;
}

RunResult RunProgramOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& input, const std::string& folder,
                               const std::vector<std::string>& environment) {
  std::string inputPath = folder + "/.stdin";
  std::string errorPath = folder + "/.stderr";
  WriteFileText(inputPath, input);
  int master = -1;
  int slave = -1;
  OpenRawTerminal(master, slave);
  fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    int in = open(inputPath.c_str(), O_RDONLY);
    int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(slave, 1);
    dup2(err, 2);
    for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(slave);
  RunResult result;
  // Read while the program runs, or it would stop once the terminal's buffer is full; the
  // reading ends when the program's side of the terminal is closed.
  while (Drain(master, result.output, 1000)) {
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.errors = ReadFileText(errorPath);
  unlink(inputPath.c_str());
  unlink(errorPath.c_str());
  return result;
}
