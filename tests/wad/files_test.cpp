// DOS-style file names and output files written through a temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "tests/support/testsupport.h"

namespace {

// Runs DOS-style name lookup and the open, write, commit cycle of output files against a real
// folder on disk. Each test makes a TempFolder first and then uses relative names, so the folder
// must be in place before anything else is created. Output goes through an OutputFile: opening it
// sets up a temporary, the test writes to its stream, and a commit renames it over the target
// while a discard drops it. The tests then read the target back and compare the sorted folder
// listing with an exact list, so a leftover temporary shows up as an extra name.
std::vector<std::string> FolderContents(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    names.push_back(item.path().filename().string());
  }
  // Directory iteration has no defined order, so the names are sorted to compare with fixed lists.
  // The order is by byte, capitals first: "Deep" comes before "abs.wad".
  std::sort(names.begin(), names.end());
  return names;
}

// A refused open and a failed commit both give false, so tests that care which step fails call the
// two functions themselves.
bool WriteAndCommit(const std::string& name, const std::string& text) {
  OutputFile out;
  if (!OpenOutputFile(out, name, "wb")) return false;
  fputs(text.c_str(), out.file);
  return CommitOutputFile(out);
}

// Sub/Main.Wad and Sub/Deep/Level.Wad.
void MakeMixedCaseTree() {
  // The mixed spelling matters: neither an all-capitals nor an all-lowercase request equals a name
  // on disk, so a match proves the case was ignored.
  std::filesystem::create_directories("Sub/Deep");
  WriteFileText("Sub/Main.Wad", "main");
  WriteFileText("Sub/Deep/Level.Wad", "level");
}

}  // namespace

TEST(DosNames, ComponentsMatchIgnoringCase) {
  TempFolder folder;
  MakeMixedCaseTree();
  struct Case {
    std::string name;
    std::string resolved;
  };
  // Components found on disk take the disk's spelling, and those not found stay as given:
  // "SUB/NEW.WAD" becomes "Sub/NEW.WAD". Backslashes turn into slashes even below a folder that
  // doesn't exist, a doubled slash shrinks to one, and a leading "./" survives.
  const Case cases[] = {
      {"Sub/Main.Wad", "Sub/Main.Wad"},
      {"SUB/MAIN.WAD", "Sub/Main.Wad"},
      {"SUB\\DEEP\\LEVEL.WAD", "Sub/Deep/Level.Wad"},
      {"sub//deep/level.wad", "Sub/Deep/Level.Wad"},
      {"./SUB/MAIN.WAD", "./Sub/Main.Wad"},
      {"SUB/NEW.WAD", "Sub/NEW.WAD"},
      {"NONE/MAIN.WAD", "NONE/MAIN.WAD"},
      {"NONE\\X\\Y.WAD", "NONE/X/Y.WAD"},
      {folder.path + "/SUB/MAIN.WAD", folder.path + "/Sub/Main.Wad"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveDosPath(c.name), c.resolved) << c.name;
  }
  FILE* file = OpenResolved("sub\\deep\\LEVEL.wad", "rb");
  ASSERT_NE(file, nullptr);
  char text[8] = {};
  // The read asks for 8 bytes and must stop at 5, the whole file. The three zero bytes left in the
  // buffer end the string for the comparison below.
  EXPECT_EQ(fread(text, 1, sizeof text, file), 5u);
  fclose(file);
  EXPECT_STREQ(text, "level");
}

TEST(DosNames, ExactNameWinsOverOtherCase) {
  TempFolder folder;
  WriteFileText("a.wad", "lower");
  WriteFileText("A.WAD", "upper");
  EXPECT_EQ(ResolveDosPath("A.WAD"), "A.WAD");
  EXPECT_EQ(ResolveDosPath("a.wad"), "a.wad");
  // "A.wad" equals neither file, so both are candidates; 'A' (0x41) sorts before 'a' (0x61), which
  // picks "A.WAD".
  EXPECT_EQ(ResolveDosPath("A.wad"), "A.WAD") << "the first match in byte order";
}

// Names of any length the file system takes are writable; the ones it cannot take name
// their reason. (Run as root, a folder without write permission still takes files.)
TEST(OutputFiles, WhyNoFileCanBeWrittenGivesTheReason) {
  TempFolder folder;
  std::filesystem::create_directories("my-levels/deeper");
  WriteFileText("my-levels/episode-one.wad", "PWAD");
  // A plain file used as a folder component must give a different reason from a component that
  // doesn't exist at all.
  WriteFileText("plain", "x");
  // With ".wad" the component is 304 characters, over the limit of 255. The message quotes its
  // first 16 characters, so the reason itself stays short.
  const std::string longPart(300, 'a');
  struct Case {
    std::string name;
    std::string reason;  // empty: writable
  };
  const Case cases[] = {
      {"my-levels/episode-one.wad", ""},
      {"MY-LEVELS/Episode-One.WAD", ""},
      {"MY-LEVELS\\a-rather-long-name-for-a-new-file.wad", ""},
      {"new.wad", ""},
      {"no-such-folder/x.wad", "there is no folder \"no-such-folder\""},
      {"plain/x.wad", "\"plain\" is not a folder"},
      {"my-levels/deeper", "\"my-levels/deeper\" is a folder"},
      {"my-levels/", "the name ends with a folder, not a file"},
      {"my-levels/" + longPart + ".wad", "\"" + std::string(16, 'a') + "...\" is longer than 255 characters"},
  };
  for (const Case& c : cases) EXPECT_EQ(WhyNoFileCanBeWritten(c.name), c.reason) << c.name;
}

TEST(OutputFiles, CommitReplacesTargetAndLeavesNothingElse) {
  TempFolder folder;
  MakeMixedCaseTree();
  WriteFileText("OLD.TXT", "old");
  ASSERT_TRUE(WriteAndCommit("OLD.TXT", "new"));
  EXPECT_EQ(ReadFileText("OLD.TXT"), "new");
  ASSERT_TRUE(WriteAndCommit("SUB\\OUT.TXT", "out"));
  EXPECT_EQ(ReadFileText("Sub/OUT.TXT"), "out") << "folder resolved, new name kept as given";
  ASSERT_TRUE(WriteAndCommit("SUB/MAIN.WAD", "replaced"));
  EXPECT_EQ(ReadFileText("Sub/Main.Wad"), "replaced") << "an existing file of other case";
  EXPECT_EQ(FolderContents("."), (std::vector<std::string>{"OLD.TXT", "Sub"}));
  EXPECT_EQ(FolderContents("Sub"), (std::vector<std::string>{"Deep", "Main.Wad", "OUT.TXT"}));

  struct stat info;
  ASSERT_EQ(stat("OLD.TXT", &info), 0);
  // The umask can't be read without setting it, so it is set to 0 and put back at once. With a
  // mask of 022 the expected mode is 0666 & ~022 = 0644.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(OutputFiles, UnfinishedFileNeverReachesTarget) {
  TempFolder folder;
  WriteFileText("OUT.TXT", "earlier");
  {
    OutputFile out;
    ASSERT_TRUE(OpenOutputFile(out, "OUT.TXT", "w"));
    fputs("partial", out.file);
    // Without the flush the text could still sit in the stdio buffer, and the next check would
    // pass even if the stream wrote straight to the target.
    fflush(out.file);
    EXPECT_EQ(ReadFileText("OUT.TXT"), "earlier") << "written aside until committed";
    // The two names are OUT.TXT and the temporary, which lies in the same folder as its target.
    EXPECT_EQ(FolderContents(".").size(), 2u);
    DiscardOutputFile(out);
  }
  {
    OutputFile out;
    ASSERT_TRUE(OpenOutputFile(out, "OUT.TXT", "w"));
    // No commit or discard follows: leaving the scope has to drop the temporary.
    fputs("dropped by scope", out.file);
  }
  {
    OutputFile first;
    OutputFile second;
    ASSERT_TRUE(OpenOutputFile(first, "OUT.TXT", "w"));
    ASSERT_TRUE(OpenOutputFile(second, "OTHER.TXT", "w"));
    // Neither object is passed in, so this call must find the open output files by itself. It also
    // resets them: the stream pointer becomes null, and a later commit reports failure instead of
    // creating OTHER.TXT.
    DiscardAllOutputFiles();
    EXPECT_EQ(first.file, nullptr);
    EXPECT_FALSE(CommitOutputFile(second));
  }
  EXPECT_EQ(ReadFileText("OUT.TXT"), "earlier");
  EXPECT_EQ(FolderContents("."), (std::vector<std::string>{"OUT.TXT"}));
}

TEST(OutputFiles, FailuresLeaveTargetAsItWas) {
  TempFolder folder;
  std::filesystem::create_directory("FOLDER");
  // The same object goes through three refused opens and then a successful one, so a failed open
  // must leave it fit for reuse.
  OutputFile out;
  EXPECT_FALSE(OpenOutputFile(out, "NONE/OUT.TXT", "w"));
  EXPECT_FALSE(OpenOutputFile(out, "FOLDER", "w")) << "a folder is never replaced";
  EXPECT_FALSE(OpenOutputFile(out, "", "w"));

  ASSERT_TRUE(OpenOutputFile(out, "LATE.TXT", "w"));
  fputs("text", out.file);
  std::filesystem::create_directory("LATE.TXT");  // the rename can no longer succeed
  EXPECT_FALSE(CommitOutputFile(out));
  EXPECT_EQ(FolderContents("."), (std::vector<std::string>{"FOLDER", "LATE.TXT"}));
  // An empty folder shows that the temporary wasn't moved inside it when the rename failed.
  EXPECT_TRUE(std::filesystem::is_empty("LATE.TXT"));
}

// A replaced file keeps its permission bits, whatever the umask; a new one gets the usual.
TEST(OutputFiles, ReplacedFileKeepsPermissionBits) {
  TempFolder folder;
  const mode_t modes[] = {0600, 0640, 0755, 0444, 0604};
  // A mask of 077 strips all group and other bits from a newly created file, so 0640 would come
  // out as 0600 unless the old bits were copied. The mask belongs to the whole process and is
  // restored at the end.
  mode_t mask = umask(077);
  for (mode_t mode : modes) {
    SCOPED_TRACE(mode);
    WriteFileText("OLD.WAD", "old");
    ASSERT_EQ(chmod("OLD.WAD", mode), 0);
    // The lower-case name has to find OLD.WAD. Mode 0444 is no obstacle, since a rename needs
    // write permission on the folder and not on the file it replaces.
    ASSERT_TRUE(WriteAndCommit("old.wad", "new"));
    struct stat info;
    ASSERT_EQ(stat("OLD.WAD", &info), 0);
    // The mask 07777 also covers the set-user, set-group and sticky bits, which must stay clear.
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(ReadFileText("OLD.WAD"), "new");
  }
  ASSERT_TRUE(WriteAndCommit("FRESH.WAD", "new"));
  struct stat info;
  ASSERT_EQ(stat("FRESH.WAD", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "0666 less the umask 077";
  umask(mask);
  EXPECT_EQ(FolderContents("."), (std::vector<std::string>{"FRESH.WAD", "OLD.WAD"}));
}

// Writing through a symbolic link replaces the file it leads to, and the link stays.
TEST(OutputFiles, LinksAreFollowedAndKept) {
  TempFolder folder;
  std::filesystem::create_directories("Data/Deep");
  struct Case {
    const char* link;    // made in the current folder
    const char* points;  // what it holds
    const char* name;    // the name written
    const char* target;  // the file that gets the text
  };
  // A relative link is read from the folder that holds it: "../up.wad" in Data/Deep means
  // Data/up.wad. CHAIN.WAD passes through REL.WAD, so it needs the link made by the first case.
  const Case cases[] = {
      {"REL.WAD", "Data/rel.wad", "REL.WAD", "Data/rel.wad"},
      {"Case.Wad", "Data/case.wad", "CASE.WAD", "Data/case.wad"},
      {"CHAIN.WAD", "REL.WAD", "chain.wad", "Data/rel.wad"},
      {"Data/Deep/UP.WAD", "../up.wad", "DATA\\DEEP\\UP.WAD", "Data/up.wad"},
      {"ABS.WAD", nullptr, "ABS.WAD", "Data/abs.wad"},  // an absolute link
      {"DANGLING.WAD", "Data/later.wad", "DANGLING.WAD", "Data/later.wad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    std::string points = c.points != nullptr ? c.points : folder.path + "/" + c.target;
    // Data/later.wad is left out so that its link dangles. Data/rel.wad already exists when
    // CHAIN.WAD reaches it, so it keeps the text and mode from the first case.
    if (std::string(c.target) != "Data/later.wad" && !std::filesystem::exists(c.target)) {
      WriteFileText(c.target, "before");
      chmod(c.target, 0640);
    }
    std::filesystem::create_symlink(points, c.link);
    // The text written is the link's own name, so every case leaves different content: after
    // CHAIN.WAD, Data/rel.wad must no longer say "REL.WAD".
    ASSERT_TRUE(WriteAndCommit(c.name, c.link));
    EXPECT_TRUE(std::filesystem::is_symlink(c.link));
    EXPECT_EQ(std::filesystem::read_symlink(c.link).string(), points);
    EXPECT_EQ(ReadFileText(c.target), c.link);
    struct stat info;
    ASSERT_EQ(stat(c.target, &info), 0);
    // The dangling link's target had no earlier permission bits to keep.
    if (std::string(c.target) != "Data/later.wad") {
      EXPECT_EQ(info.st_mode & 0777, 0640u);
    }
  }
  EXPECT_EQ(FolderContents("Data"),
            (std::vector<std::string>{"Deep", "abs.wad", "case.wad", "later.wad", "rel.wad", "up.wad"}));
  EXPECT_EQ(FolderContents("Data/Deep"), std::vector<std::string>{"UP.WAD"});
}

// What cannot be replaced by a renamed file is refused before anything is written.
TEST(OutputFiles, LoopsAndSpecialFilesAreRefused) {
  TempFolder folder;
  // A symbolic link may name something that doesn't exist yet, which is what lets the loop be
  // closed by the second call.
  std::filesystem::create_symlink("LOOP2", "LOOP1");
  std::filesystem::create_symlink("LOOP1", "LOOP2");
  ASSERT_EQ(mkfifo("PIPE", 0600), 0);
  std::filesystem::create_symlink("PIPE", "TOPIPE");
  // An empty result is how the resolver reports a name that leads nowhere.
  EXPECT_EQ(ResolveOutputPath("loop1"), "");
  for (const char* name : {"LOOP1", "pipe", "TOPIPE"}) {
    SCOPED_TRACE(name);
    OutputFile out;
    EXPECT_FALSE(OpenOutputFile(out, name, "wb"));
  }
  struct stat info;
  // lstat looks at the entry itself without opening it, and confirms that the pipe wasn't replaced
  // by a regular file.
  ASSERT_EQ(lstat("PIPE", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(FolderContents("."), (std::vector<std::string>{"LOOP1", "LOOP2", "PIPE", "TOPIPE"}));
}

// Whether writing a name would replace an open file, for the spellings that lead to it and
// for names that lead elsewhere.
TEST(OutputFiles, OutputReplacesOpenFileUnderEverySpelling) {
  TempFolder folder;
  MakeMixedCaseTree();
  // Sub now holds two names that differ in case alone, so the cases below vary the folder's
  // spelling but keep "Main.Wad" exact when they mean the open file.
  WriteFileText("Sub/main.wad", "another file of the same name in lower case");
  std::filesystem::create_symlink("Sub/Main.Wad", "LINK.WAD");
  std::filesystem::create_hard_link("Sub/Main.Wad", "HARD.WAD");
  FILE* open = fopen("Sub/Main.Wad", "rb");
  ASSERT_NE(open, nullptr);
  struct Case {
    std::string name;
    bool replaces;
  };
  // HARD.WAD is a second name for the same file with no link to follow, so comparing resolved
  // paths would miss it; the file's identity has to be compared.
  const Case cases[] = {
      {"Sub/Main.Wad", true},
      {"SUB/Main.Wad", true},
      {"sub\\Main.Wad", true},
      {"./Sub//Main.Wad", true},
      {folder.path + "/SUB/Main.Wad", true},
      {"link.wad", true},
      {"HARD.WAD", true},
      {"Sub/Deep/../Main.Wad", true},
      {"Sub/main.wad", false},  // exactly another file
      {"Sub/New.Wad", false},
      {"Sub/Deep/Level.Wad", false},
      {"NONE/Main.Wad", false},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputReplacesOpenFile(c.name, open), c.replaces) << c.name;
  // With no file open there is nothing to replace, so even an existing name gives false.
  EXPECT_FALSE(OutputReplacesOpenFile("Sub/Main.Wad", nullptr));
  fclose(open);
}

// A backup and the file it keeps, committed as a pair: the backup is in place first, and
// when the second rename fails both targets are as they were and no temporary is left.
TEST(OutputFiles, APairIsCommittedBackupFirstAndAFailurePutsBothBack) {
  TempFolder folder;
  WriteFileText("LEVEL.BAK", "the backup before");
  WriteFileText("LEVEL.WAD", "the level before");
  {
    OutputFile backup, level;
    ASSERT_TRUE(OpenOutputFile(backup, "LEVEL.BAK", "wb"));
    ASSERT_TRUE(OpenOutputFile(level, "LEVEL.WAD", "wb"));
    fputs("the level before", backup.file);
    fputs("the level after", level.file);
    ASSERT_TRUE(CommitOutputFiles(backup, level));
  }
  EXPECT_EQ(ReadFileText("LEVEL.BAK"), "the level before");
  EXPECT_EQ(ReadFileText("LEVEL.WAD"), "the level after");
  EXPECT_EQ(FolderContents("."), (std::vector<std::string>{"LEVEL.BAK", "LEVEL.WAD"}));

  // The second target turns into a folder before the commit, so its rename fails.
  for (bool backupExisted : {true, false}) {
    SCOPED_TRACE(backupExisted);
    if (!backupExisted) std::filesystem::remove("LEVEL.BAK");
    OutputFile backup, level;
    ASSERT_TRUE(OpenOutputFile(backup, "LEVEL.BAK", "wb"));
    // NEW.WAD doesn't exist yet, so the open succeeds and the failure is held back until the
    // commit.
    ASSERT_TRUE(OpenOutputFile(level, "NEW.WAD", "wb"));
    fputs("a new backup", backup.file);
    fputs("a new level", level.file);
    std::filesystem::create_directories("NEW.WAD/inside");
    // Cleared so that a nonzero value afterwards comes from the commit, which must still report a
    // reason after undoing its first rename.
    errno = 0;
    EXPECT_FALSE(CommitOutputFiles(backup, level));
    EXPECT_NE(errno, 0);
    if (backupExisted) {
      EXPECT_EQ(ReadFileText("LEVEL.BAK"), "the level before");
      EXPECT_EQ(FolderContents("."), (std::vector<std::string>{"LEVEL.BAK", "LEVEL.WAD", "NEW.WAD"}));
    } else {
      // With no earlier backup, putting things back means that LEVEL.BAK is gone again, not left
      // holding "a new backup".
      EXPECT_EQ(FolderContents("."), (std::vector<std::string>{"LEVEL.WAD", "NEW.WAD"}));
    }
    // If the folder stayed, the next round's open of NEW.WAD would be refused and the commit never
    // reached.
    std::filesystem::remove_all("NEW.WAD");
  }
}

// Temporary files carry the process id: writing in a folder removes those of processes that
// ended, and leaves this process's own, those of running processes and names of other forms.
TEST(OutputFiles, TemporariesOfEndedProcessesAreRemovedByTheNextWrite) {
  TempFolder folder;
  pid_t ended = fork();
  ASSERT_GE(ended, 0);
  // _exit skips exit handlers and stdio flushing, so the child neither repeats buffered output nor
  // runs the test program's cleanup.
  if (ended == 0) _exit(0);
  // Until it is waited for, an ended child remains as a zombie and its id still counts as
  // existing.
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string mine = std::to_string(getpid()), gone = std::to_string(ended);
  // Each name fails one condition for removal: this process's id, the running process 1, no id at
  // all, seven characters after the id instead of six, and an unrelated name.
  const std::vector<std::string> kept = {"A.WAD.vorn-" + mine + "-abcdef", "A.WAD.vorn-1-abcdef",
                                         "A.WAD.vorn-abcdef", "A.WAD.vorn-" + gone + "-abcdefg", "NOTES.TXT"};
  for (const std::string& name : kept) WriteFileText(name, "x");
  // An ended id and a six-character ending make this one removable. It belongs to B.WAD while
  // OUT.WAD is written, so the cleaning isn't limited to the target's own temporaries.
  WriteFileText("B.WAD.vorn-" + gone + "-Xy12Z9", "left by a kill");
  std::filesystem::create_directories("sub");
  WriteFileText("sub/C.WAD.vorn-" + gone + "-Xy12Z9", "another folder");

  ASSERT_TRUE(WriteAndCommit("OUT.WAD", "written"));
  std::vector<std::string> expected = kept;
  expected.push_back("OUT.WAD");
  expected.push_back("sub");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderContents("."), expected);
  EXPECT_EQ(FolderContents("sub").size(), 1u) << "only the folder written in is cleaned";
}
