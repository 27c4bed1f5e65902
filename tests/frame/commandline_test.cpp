// Command lines of the settings testport and testargs: quoted words split as a POSIX shell
// splits them (checked against /bin/sh itself on each case), unclosed quotes refused, and
// joined words that read back as themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/commandline.h"

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

const SplitCase kSplitCases[] = {
    {"", {}},
    {"   \t ", {}},
    {"chocolate-doom", {"chocolate-doom"}},
    {"  flatpak   run  org.zdoom.GZDoom ", {"flatpak", "run", "org.zdoom.GZDoom"}},
    {"\"/home/me/My Games/dsda-doom.AppImage\" -window", {"/home/me/My Games/dsda-doom.AppImage", "-window"}},
    {"'/opt/a b/woof' -nomusic", {"/opt/a b/woof", "-nomusic"}},
    {"-complevel 9 -nomonsters", {"-complevel", "9", "-nomonsters"}},
    {"a\"b c\"'d e'f", {"ab cd ef"}},
    {"'' \"\" x", {"", "", "x"}},
    {"say\\ hello", {"say hello"}},
    {"\"quote \\\" and \\\\ backslash\"", {"quote \" and \\ backslash"}},
    {"'single \\ keeps \\\" all'", {"single \\ keeps \\\" all"}},
    {"\"\\n stays\"", {"\\n stays"}},
    {"$HOME *.wad", {"$HOME", "*.wad"}},  // no variables, no globbing
};

// What /bin/sh makes of the line as the words of `set --` (variables and globbing off, so
// that only quoting counts), one word per line; -1 words when the shell failed.
std::vector<std::string> ShellWords(const std::string& line) {
  std::string script = "set -f; set -- " + line + "; for w in \"$@\"; do printf '%s\\036' \"$w\"; done";
  std::string command = "HOME=/nowhere sh -c '";
  for (char c : script) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
  command += "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t at = out.find('\036'); at != std::string::npos; at = out.find('\036', start)) {
    words.push_back(out.substr(start, at - start));
    start = at + 1;
  }
  return words;
}

TEST(CommandLine, SplitsQuotedWordsAsTheShellDoes) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> words;
    std::string why;
    ASSERT_TRUE(SplitCommandLine(c.line, words, why)) << why;
    EXPECT_EQ(words, c.words);
    // "$HOME" is the one case where the shell, which expands it, differs on purpose.
    if (std::string(c.line).find('$') == std::string::npos) EXPECT_EQ(words, ShellWords(c.line)) << "as sh splits it";
  }
}

TEST(CommandLine, RefusesUnclosedQuotesAndATrailingBackslash) {
  const struct {
    const char* line;
    const char* why;
  } kCases[] = {
      {"chocolate-doom 'unclosed", "a ' is not closed"},
      {"\"/path/with space", "a \" is not closed"},
      {"\"escaped at the end\\\"", "a \" is not closed"},
      {"ends in \\", "it ends in a \\"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> words = {"left over"};
    std::string why;
    EXPECT_FALSE(SplitCommandLine(c.line, words, why));
    EXPECT_EQ(why, c.why);
  }
}

TEST(CommandLine, JoinedWordsReadBackAsThemselves) {
  const std::vector<std::vector<std::string>> kCases = {
      {"/usr/games/chocolate-doom", "-iwad", "/usr/share/games/doom/freedoom2.wad", "-warp", "01"},
      {"/home/me/My Games/port", "it's", "\"quoted\"", "back\\slash", "", "$HOME", "a;b"},
  };
  for (const auto& words : kCases) {
    std::string line = JoinCommandLine(words);
    SCOPED_TRACE(line);
    std::vector<std::string> back;
    std::string why;
    ASSERT_TRUE(SplitCommandLine(line, back, why)) << why;
    EXPECT_EQ(back, words);
    EXPECT_EQ(ShellWords(line), words) << "and the shell reads it so too";
  }
  EXPECT_EQ(JoinCommandLine({"chocolate-doom", "-warp", "01"}), "chocolate-doom -warp 01") << "plain words stay plain";
}

}  // namespace
