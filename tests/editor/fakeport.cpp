// The fake port: a POSIX shell script written by the test.
#include "tests/editor/fakeport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "tests/support/testsupport.h"

namespace {

// The text in single quotes, for the script.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes in sh, so each one closes the string, adds an
  // escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

void WriteFakePort(const std::string& path, const std::string& outFolder, const FakePortPlan& plan) {
  // An old done.txt is removed first, so that it does not pass for the end of this run. An
  // argument starting with a dash ends the list: -file a.wad b.wad -warp 1 copies two files and
  // leaves the 1 alone.
  std::string script = "#!/bin/sh\nout=" + Quoted(outFolder) +
                       "\n"
                       "rm -f \"$out/done.txt\"\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/args.txt\"\n"
                       "n=0; listing=no\n"
                       "for a in \"$@\"; do\n"
                       "  case \"$a\" in -file) listing=yes; continue ;; -*) listing=no ;; esac\n"
                       "  if [ $listing = yes ]; then n=$((n + 1)); cp \"$a\" \"$out/file-$n.wad\"; fi\n"
                       "done\n"
                       "printf '%s' " +
                       Quoted(plan.errorOutput) + " >&2\n";
  if (plan.seconds > 0) script += "sleep " + std::to_string(plan.seconds) + "\n";
  // Written after the copies and the sleep, so whoever sees done.txt finds the other files
  // complete.
  script += "echo done > \"$out/done.txt\"\nexit " + std::to_string(plan.status) + "\n";
  WriteFileText(path, script);
  chmod(path.c_str(), 0755);
}

bool WaitForFakePort(const std::string& outFolder, int seconds) {
  // One look every 10 ms, so 20 seconds give 2000 looks; 0 seconds fails without looking.
  for (int i = 0; i < seconds * 100; ++i) {
    if (access((outFolder + "/done.txt").c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<std::string> FakePortArguments(const std::string& outFolder) {
  std::vector<std::string> arguments;
  // An argument holding a line break comes back as two.
  std::istringstream lines(ReadFileText(outFolder + "/args.txt"));
  std::string line;
  while (std::getline(lines, line)) arguments.push_back(line);
  return arguments;
}
