// Child processes without a shell: the arguments arrive as they were given, standard error
// goes to its file and nothing else does, VORN's files stay closed to the child, the child
// has a process group of its own; a program that cannot start says why; an ending child is
// seen without waiting, and one that will not end on request is ended for sure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "tests/support/testsupport.h"

namespace {

// Waits up to 10 seconds for the child to end.
ProcessEnd WaitFor(int pid) {
  ProcessEnd end;
  for (int i = 0; i < 1000 && !ProcessEnded(pid, end); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return end;
}

// Whether a process is gone or only waits to be reaped by whoever took over as its parent.
bool Gone(int pid) {
  if (!ProcessExists(pid)) return true;
  std::string stat = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close == std::string::npos || (close + 2 < stat.size() && stat[close + 2] == 'Z');
}

void WriteScript(const std::string& path, const std::string& body) {
  WriteFileText(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

TEST(Process, ArgumentsArriveAsGivenAndOnlyStandardErrorIsKept) {
  TempFolder folder;
  const std::string script = folder.path + "/child.sh";
  // The child lists its arguments, its open descriptors and its process group, and writes
  // to both outputs.
  WriteScript(script,
              "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt\n"
              "ls -l /proc/$$/fd > fds.txt\n"
              "cut -d' ' -f5 /proc/$$/stat > group.txt\n"
              "echo $$ > pid.txt\n"
              "echo to-output\n"
              "echo to-errors >&2\n"
              "exit 3\n");
  // A file VORN holds open, which the child must not get.
  FILE* held = fopen("held.txt", "w");
  ASSERT_NE(held, nullptr);
  int error = 0;
  const int pid = StartProcess({script, "two words", "", "it's \"quoted\"", "$HOME", "*"}, folder.path + "/errors.txt", error);
  ASSERT_GT(pid, 0) << strerror(error);
  ProcessEnd end = WaitFor(pid);
  fclose(held);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 3);
  EXPECT_EQ(ProcessEndText(end), "exit status 3");
  EXPECT_EQ(ReadFileText("args.txt"), "[two words]\n[]\n[it's \"quoted\"]\n[$HOME]\n[*]\n") << "no shell saw them";
  EXPECT_EQ(ReadFileText("errors.txt"), "to-errors\n") << "standard output went elsewhere";
  struct stat info;
  ASSERT_EQ(stat("errors.txt", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string fds = ReadFileText("fds.txt");
  EXPECT_EQ(fds.find("held.txt"), std::string::npos) << fds;
  EXPECT_NE(fds.find("errors.txt"), std::string::npos) << fds;
  EXPECT_EQ(ReadFileText("group.txt"), ReadFileText("pid.txt")) << "a process group of its own";
  ProcessEnd again;
  EXPECT_TRUE(ProcessEnded(pid, again)) << "an ended child stays ended";
}

TEST(Process, AProgramThatCannotStartSaysWhy) {
  TempFolder folder;
  WriteFileText("not-executable.sh", "#!/bin/sh\nexit 0\n");
  chmod("not-executable.sh", 0644);
  WriteFileText("not-a-program", "just text\n");
  chmod("not-a-program", 0755);
  const struct {
    std::string program;
    int error;
  } kCases[] = {
      {folder.path + "/missing-port", ENOENT},
      {folder.path + "/not-executable.sh", EACCES},
      {folder.path + "/not-a-program", ENOEXEC},
      {folder.path, EACCES},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    int error = 0;
    EXPECT_EQ(StartProcess({c.program}, folder.path + "/errors.txt", error), -1);
    EXPECT_EQ(error, c.error) << strerror(error);
  }
  int error = 0;
  EXPECT_EQ(StartProcess({"/bin/true"}, folder.path + "/no-such-folder/errors.txt", error), -1);
  EXPECT_EQ(error, ENOENT) << "the error file's folder is missing";
}

TEST(Process, AChildIsSeenEndingAndEndedOnRequest) {
  TempFolder folder;
  int error = 0;
  int pid = StartProcess({"/bin/sleep", "60"}, "", error);
  ASSERT_GT(pid, 0);
  ProcessEnd end;
  EXPECT_FALSE(ProcessEnded(pid, end)) << "it runs, and asking does not wait";
  EXPECT_TRUE(ProcessExists(pid));
  end = EndProcess(pid, 2000);
  EXPECT_FALSE(end.exited);
  EXPECT_EQ(end.status, SIGTERM);
  EXPECT_FALSE(ProcessExists(pid)) << "reaped";

  // One that ignores the request is ended for sure after the grace time; so is what it
  // started (its process group).
  WriteScript("stubborn.sh", "trap '' TERM\n/bin/sleep 60 &\necho $! > sleeper.txt\nwait\nwait\n");
  pid = StartProcess({folder.path + "/stubborn.sh"}, "", error);
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 500 && ReadFileText("sleeper.txt").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const int sleeper = std::stoi(ReadFileText("sleeper.txt"));
  auto before = std::chrono::steady_clock::now();
  end = EndProcess(pid, 300);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
  EXPECT_FALSE(end.exited);
  EXPECT_EQ(end.status, SIGKILL);
  EXPECT_EQ(ProcessEndText(end).rfind("killed by signal 9", 0), 0u) << ProcessEndText(end);
  for (int i = 0; i < 200 && !Gone(sleeper); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(Gone(sleeper)) << "the group's other process went too";
}

TEST(Process, FindsExecutablesInTheFoldersInOrder) {
  TempFolder folder;
  mkdir("first", 0755);
  mkdir("second", 0755);
  WriteScript("second/port", "exit 0\n");
  WriteFileText("first/port", "not executable\n");
  mkdir("first/folder-port", 0755);
  const std::vector<std::string> folders = {folder.path + "/first", folder.path + "/second"};
  EXPECT_EQ(FindExecutable("port", folders), folder.path + "/second/port") << "a file that cannot run is passed over";
  EXPECT_EQ(FindExecutable("folder-port", folders), "") << "a folder is no program";
  EXPECT_EQ(FindExecutable("missing", folders), "");
  EXPECT_EQ(FindExecutable("second/port", {folder.path}), "") << "names with a '/' are paths, not looked up";

  const char* path = getenv("PATH");
  const std::string saved = path != nullptr ? path : "";
  setenv("PATH", "/usr/bin::/bin", 1);
  EXPECT_EQ(PathFolders(), (std::vector<std::string>{"/usr/bin", ".", "/bin"}));
  setenv("PATH", saved.c_str(), 1);
}

}  // namespace
