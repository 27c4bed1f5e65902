// The files the shell's commands write, as a user's folder sees them: no open WAD file is
// replaced under any spelling of its name, a replaced file keeps its permission bits and
// its links, the data reaches the disk before the rename, and build progress shows only on
// a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/program/program_support.h"
#include "tests/support/peers.h"
#include "tests/support/terminal.h"

namespace {

struct Exchange {
  std::string line;
  std::string answer;
};

std::string ScriptOf(const std::vector<Exchange>& exchanges) {
  std::string script;
  for (const Exchange& exchange : exchanges) script += exchange.line + "\n";
  return script + "q\n";
}

// What the shell prints from its first prompt on.
std::string DialogueOf(const std::vector<Exchange>& exchanges) {
  std::string transcript;
  for (const Exchange& exchange : exchanges) transcript += kPrompt + exchange.answer;
  return transcript + kPrompt + "Goodbye...\n";
}

std::string AfterStart(const std::string& output) {
  size_t prompt = output.find(kPrompt);
  return prompt == std::string::npos ? output : output.substr(prompt);
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

const std::string kInUse = "[This Wad file is already in use.  You may not overwrite it.]\n";
const std::string kRawInUse = "[You may not overwrite an opened Wad file with raw data.]\n";
const std::string kListingInUse = "[You may not overwrite an opened Wad file with a listing.]\n";

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string OpenedNotice(const std::string& name) {
  return "[File \"" + name + "\" is opened and cannot be overwritten.]\n";
}

std::string BuildHeading(const std::string& name) {
  return "Building a new Main Wad file \"" + name + "\" (size approx 10000K)\n";
}

}  // namespace

// The main WAD and a patch WAD in a folder of mixed case, a patch WAD beside them, and
// links of both kinds to the first two: every command that writes refuses each spelling
// that leads to one of them, with its own notice, and the files stay as they were.
TEST(ShellFiles, OpenWadFilesAreNeverReplacedUnderAnySpelling) {
  TempFolder folder;
  WriteQuietConfig();
  std::filesystem::create_directory("Games");
  MakeMainWad("Games/Main.Wad");
  MakeOneEntryPatch("Games/Patch.Wad", "DEMO1");
  MakeOneEntryPatch("other.wad", "NEWONE");
  WriteFileBytes("RAW.BIN", SampleBytes(5, 200));
  std::filesystem::create_symlink("Games/Main.Wad", "link.wad");
  std::filesystem::create_symlink("Games/Patch.Wad", "plink.wad");
  std::filesystem::create_hard_link("Games/Main.Wad", "hard.wad");
  const Bytes mainBefore = ReadFileBytes("Games/Main.Wad");
  const Bytes patchBefore = ReadFileBytes("Games/Patch.Wad");

  const std::vector<Exchange> exchanges = {
      {"b games\\main.wad", OpenedNotice("GAMES\\MAIN.WAD")},
      {"b link.wad", OpenedNotice("LINK.WAD")},
      {"g hard.wad", OpenedNotice("HARD.WAD")},
      {"g ./GAMES/../LINK.WAD", OpenedNotice("./GAMES/../LINK.WAD")},
      {"s demo1 games\\patch.wad", kInUse},
      {"s demo1 plink.wad", kInUse},
      {"x demo1 ./games//patch.wad", kRawInUse},
      {"x demo1 hard.wad", kRawInUse},
      {"i raw.bin plink", "[This Wad file is already in use (PLINK.WAD).  You may not overwrite it.]\n"},
      {"i raw.bin link", "[This Wad file is already in use (LINK.WAD).  You may not overwrite it.]\n"},
      {"m link.wad", kListingInUse},
      {"l other.wad games\\patch.wad", kListingInUse},
      {"d demo1 .\\games\\main.wad", kListingInUse},
      {"l plink.wad hard.wad", kListingInUse},  // the listed file found through a link too
  };
  RunResult run = RunVorn({"-w", "games/main.wad", "-pw", "games\\patch.wad", "-pw", "other.wad"},
                          ScriptOf(exchanges));
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(AfterStart(run.output), DialogueOf(exchanges));
  EXPECT_EQ(ReadFileBytes("Games/Main.Wad"), mainBefore);
  EXPECT_EQ(ReadFileBytes("Games/Patch.Wad"), patchBefore);
  EXPECT_TRUE(std::filesystem::is_symlink("link.wad"));
  EXPECT_TRUE(std::filesystem::is_symlink("plink.wad"));
  EXPECT_EQ(std::filesystem::hard_link_count("hard.wad"), 2u);
  EXPECT_EQ(NamesIn("."), (std::vector<std::string>{"Games", "RAW.BIN", "VORN.INI", "hard.wad", "link.wad",
                                                     "other.wad", "plink.wad"}));
  EXPECT_EQ(NamesIn("Games"), (std::vector<std::string>{"Main.Wad", "Patch.Wad"}));
}

// BUILD over a private file and through a link, as a pipe and a log see it: the file keeps
// its permission bits, the link stays a link to the rebuilt file, and the output holds the
// final lines without any carriage-return progress.
TEST(ShellFiles, BuildKeepsModeAndLinkAndPrintsNoProgressIntoAPipe) {
  TempFolder folder;
  WriteQuietConfig();
  MakeMainWad("MAIN.WAD");
  std::filesystem::create_directory("Store");
  WriteFileText("PRIVATE.WAD", "earlier");
  chmod("PRIVATE.WAD", 0600);
  WriteFileText("Store/Shared.wad", "earlier");
  chmod("Store/Shared.wad", 0664);
  std::filesystem::create_symlink("Store/Shared.wad", "SHARED.WAD");
  const std::vector<Exchange> exchanges = {
      {"b private.wad", BuildHeading("PRIVATE.WAD")},
      {"b shared.wad", BuildHeading("SHARED.WAD")},
      {"x demo1 private.wad", "Saving directory entry data to \"PRIVATE.WAD\".\n"},
      {"b private.wad", BuildHeading("PRIVATE.WAD")},
  };
  RunResult run = RunVorn({"-w", "MAIN.WAD"}, ScriptOf(exchanges));
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(AfterStart(run.output), DialogueOf(exchanges));
  EXPECT_EQ(run.output.find('\r'), std::string::npos);
  EXPECT_EQ(ModeOf("PRIVATE.WAD"), 0600u);
  EXPECT_EQ(ModeOf("Store/Shared.wad"), 0664u);
  ASSERT_TRUE(std::filesystem::is_symlink("SHARED.WAD"));
  EXPECT_EQ(std::filesystem::read_symlink("SHARED.WAD"), "Store/Shared.wad");
  Bytes built = ReadFileBytes("PRIVATE.WAD");
  ASSERT_GE(built.size(), 12u);
  EXPECT_EQ(std::string(built.begin(), built.begin() + 4), "IWAD");
  EXPECT_EQ(ReadFileBytes("Store/Shared.wad"), built);
}

// On a terminal the same BUILD shows its progress, each line overwritten by the next.
TEST(ShellFiles, BuildShowsProgressOnATerminal) {
  TempFolder folder;
  WriteQuietConfig();
  MakeMainWad("MAIN.WAD");
  RunResult run = RunProgramOnTerminal(VORN_BINARY, {"-w", "MAIN.WAD"}, "b new.wad\nq\n", folder.path,
                                       {"VORN_BACKEND=headless"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::string expected = BuildHeading("NEW.WAD");
  for (int entry = 0; entry < 13; ++entry) expected += "Size: 0K\r";
  expected += "Outputting directory 0000...\r                            \r";
  EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
  EXPECT_EQ(ReadFileBytes("NEW.WAD").size(), 12u + 211u + 13u * 16u) << "header, data, directory";
}

// The order of the system calls that make a replacement safe from a power cut: the data of
// the temporary file is synced, then it is renamed over the earlier file, then the folder
// that holds the name is synced. Seen from outside with strace.
TEST(ShellFiles, ReplacementReachesTheDiskAroundTheRename) {
  const char* strace = "/usr/bin/strace";
  if (access(strace, X_OK) != 0) GTEST_SKIP() << MissingPackage("strace is not installed (Debian package strace)");
  TempFolder folder;
  WriteQuietConfig();
  MakeMainWad("MAIN.WAD");
  std::filesystem::create_directory("Out");
  for (const char* earlier : {"Out/ONE.WAD", "Out/MAIN2.WAD", "Out/LIST.TXT"}) WriteFileText(earlier, "earlier");
  RunResult probe = RunProgram(strace, {"-o", "probe.txt", "/bin/true"}, "", folder.path);
  if (probe.exitCode != 0) GTEST_SKIP() << "strace cannot trace here: " << probe.errors;

  const struct {
    const char* command;
    const char* target;  // as the shell names it, in the folder it finds
  } cases[] = {
      {"s demo1 out/one.wad", "Out/ONE.WAD"},
      {"b out\\main2.wad", "Out/MAIN2.WAD"},
      {"m OUT/LIST.TXT", "Out/LIST.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    RunResult run = RunProgram(strace,
                               {"-f", "-qq", "-o", "trace.txt", "-e", "trace=openat,fsync,rename,renameat,renameat2",
                                VORN_BINARY, "-w", "MAIN.WAD"},
                               std::string(c.command) + "\nq\n", folder.path,
                               // The leak check of a sanitized build cannot run under a tracer.
                               {"VORN_BACKEND=headless", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::string trace = ReadFileText("trace.txt");
    std::string target = c.target;

    // Each step is looked for after the one before it.
    std::smatch found;
    std::string rest = trace;
    std::regex created("openat\\(AT_FDCWD, \"(" + target + "\\.vorn-[0-9]+-[A-Za-z0-9]{6})\", [^)]*O_CREAT[^)]*\\)\\s*= (\\d+)");
    ASSERT_TRUE(std::regex_search(rest, found, created)) << trace;
    std::string temporary = found[1];
    std::string fd = found[2];
    rest = found.suffix();
    ASSERT_TRUE(std::regex_search(rest, found, std::regex("fsync\\(" + fd + "\\)\\s*= 0"))) << trace;
    rest = found.suffix();
    std::regex renamed("rename(at2?)?\\([^\"]*\"" + temporary + "\", [^\"]*\"" + target + "\"[^)]*\\)\\s*= 0");
    ASSERT_TRUE(std::regex_search(rest, found, renamed)) << trace;
    rest = found.suffix();
    std::regex folderOpened("openat\\(AT_FDCWD, \"Out/\", [^)]*O_DIRECTORY[^)]*\\)\\s*= (\\d+)");
    ASSERT_TRUE(std::regex_search(rest, found, folderOpened)) << trace;
    std::string folderFd = found[1];
    rest = found.suffix();
    EXPECT_TRUE(std::regex_search(rest, found, std::regex("fsync\\(" + folderFd + "\\)\\s*= 0"))) << trace;
  }
}
