// Child processes started without a shell (a program and its arguments, as they are), watched
// without waiting and ended on request; and the search for a program in a list of folders.
#pragma once

#include <string>
#include <vector>

// How a child ended; valid once ProcessEnded said so or EndProcess returned.
struct ProcessEnd {
  bool exited = false;  // it returned an exit status; otherwise a signal ended it
  int status = 0;       // the exit status, or the number of the signal
};

// Starts the program arguments[0] (a path, used as it stands) with arguments[1..] and the
// program's environment, in a process group of its own (so that a Ctrl+C in VORN's terminal
// reaches VORN alone), with standard input and output on /dev/null, standard error written
// to `errorFile` (made anew with mode 0600; "" for /dev/null) and no other file of VORN's
// open. Returns its process id, or -1 with the system's error number in `error` when it could
// not be started (no such file, not executable, not a program).
int StartProcess(const std::vector<std::string>& arguments, const std::string& errorFile, int& error);

// Never waits: false while child `pid` runs; true once it has ended, with how in `end` (the
// child is then reaped, and a second call for it returns true with a status of -1).
bool ProcessEnded(int pid, ProcessEnd& end);

// Asks child `pid` and its process group to end (SIGTERM), gives it `graceMs` milliseconds,
// then ends it for sure (SIGKILL), and reaps it. Returns how it ended.
ProcessEnd EndProcess(int pid, int graceMs);

// True when a process of that id exists (one of another user counts).
bool ProcessExists(int pid);

// "exit status 3", "killed by signal 11 (Segmentation fault)".
std::string ProcessEndText(const ProcessEnd& end);

// The folders of PATH in their order; an empty entry stands for the current folder.
std::vector<std::string> PathFolders();
// The path of the executable file `name` (no '/' in it) in the first of `folders` that holds
// one; "" when none does.
std::string FindExecutable(const std::string& name, const std::vector<std::string>& folders);
