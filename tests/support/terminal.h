// A pseudo-terminal for tests of what a program shows only when its output is a terminal:
// in this process for a while, or for a run of a real binary.
#pragma once

#include <string>
#include <vector>

#include "tests/support/testsupport.h"

// While alive, this process's standard output is a pseudo-terminal in raw mode (no line
// ending translation), for outputs of a few kilobytes. Finish puts standard output back and
// gives what was written; the destructor puts it back too.
struct TerminalStdout {
  TerminalStdout();
  ~TerminalStdout();
  TerminalStdout(const TerminalStdout&) = delete;
  TerminalStdout& operator=(const TerminalStdout&) = delete;
  std::string Finish();

  int master = -1;
  int savedStdout = -1;
};

// RunProgram with standard output on a pseudo-terminal in raw mode; standard input and
// standard error are files as there.
RunResult RunProgramOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& input, const std::string& folder,
                               const std::vector<std::string>& environment = {});
