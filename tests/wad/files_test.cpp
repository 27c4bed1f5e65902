// DOS-style file names and output files written through a temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "tests/support/testsupport.h"

namespace {

std::vector<std::string> FolderContents(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    names.push_back(item.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool WriteAndCommit(const std::string& name, const std::string& text) {
  OutputFile out;
  if (!OpenOutputFile(out, name, "wb")) return false;
  fputs(text.c_str(), out.file);
  return CommitOutputFile(out);
}

// Sub/Main.Wad and Sub/Deep/Level.Wad.
void MakeMixedCaseTree() {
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
  EXPECT_EQ(ResolveDosPath("A.wad"), "A.WAD") << "the first match in byte order";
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
    fflush(out.file);
    EXPECT_EQ(ReadFileText("OUT.TXT"), "earlier") << "written aside until committed";
    EXPECT_EQ(FolderContents(".").size(), 2u);
    DiscardOutputFile(out);
  }
  {
    OutputFile out;
    ASSERT_TRUE(OpenOutputFile(out, "OUT.TXT", "w"));
    fputs("dropped by scope", out.file);
  }
  {
    OutputFile first;
    OutputFile second;
    ASSERT_TRUE(OpenOutputFile(first, "OUT.TXT", "w"));
    ASSERT_TRUE(OpenOutputFile(second, "OTHER.TXT", "w"));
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
  OutputFile out;
  EXPECT_FALSE(OpenOutputFile(out, "NONE/OUT.TXT", "w"));
  EXPECT_FALSE(OpenOutputFile(out, "FOLDER", "w")) << "a folder is never replaced";
  EXPECT_FALSE(OpenOutputFile(out, "", "w"));

  ASSERT_TRUE(OpenOutputFile(out, "LATE.TXT", "w"));
  fputs("text", out.file);
  std::filesystem::create_directory("LATE.TXT");  // the rename can no longer succeed
  EXPECT_FALSE(CommitOutputFile(out));
  EXPECT_EQ(FolderContents("."), (std::vector<std::string>{"FOLDER", "LATE.TXT"}));
  EXPECT_TRUE(std::filesystem::is_empty("LATE.TXT"));
}
