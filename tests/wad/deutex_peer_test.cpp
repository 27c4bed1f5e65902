// A real WAD tool reads what the program's BUILD, GROUP, SAVE and INSERT write: deutex's
// directory listing must agree with ours on names and sizes, and the entries it extracts
// must be the bytes our listing places at each offset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "tests/wad/wadfixtures.h"
#include "wad/wad.h"
#include "wad/wadcmds.h"
#include "tests/support/peers.h"

namespace {

struct Row {
  std::string name;
  int32_t size = 0;
  uint32_t start = 0;
  bool operator==(const Row& other) const = default;
};

// deutex wants a main WAD of the game beside it, even to list a patch WAD.
std::string GameWad() { return std::string(FREEDOOM_DIR) + "/freedoom2.wad"; }

// Name and size of each entry in deutex's listing.
std::vector<Row> DeutexListing(const std::string& deutex, const std::string& file) {
  RunResult run = RunProgram(deutex, {"-doom", "iwad", "-wadir", file}, "", ".");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::vector<Row> rows;
  std::istringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line) && line.rfind("Entry\t", 0) != 0) {
  }
  std::getline(lines, line);
  // Rows are "NAME  SIZE<tab>TYPE"; deutex's closing message follows the last one.
  const std::regex rowPattern("(\\S{1,8}) +(-?[0-9]+)\t.*");
  std::smatch match;
  while (std::getline(lines, line) && std::regex_match(line, match, rowPattern)) {
    rows.push_back({match[1], std::stoi(match[2])});
  }
  return rows;
}

// Name, size and start of each record in our listing of the file.
std::vector<Row> OurListing(const std::string& file) {
  WadFile* wad = AttachWadFile(file);
  FILE* stream = tmpfile();
  PrintWadListing(stream, wad);
  rewind(stream);
  std::vector<Row> rows;
  char line[128];
  for (int skip = 0; skip < 6 && fgets(line, sizeof line, stream) != nullptr; ++skip) {
  }
  while (fgets(line, sizeof line, stream) != nullptr) {
    char name[16] = {};
    Row row;
    if (sscanf(line, "%15s %d x%x", name, &row.size, &row.start) == 3) {
      row.name = name;
      rows.push_back(row);
    }
  }
  fclose(stream);
  return rows;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Lists the file with both tools and extracts every entry of a unique name with deutex.
void ExpectDeutexAgrees(const std::string& deutex, const std::string& file, size_t entries) {
  SCOPED_TRACE(file);
  std::vector<Row> ours = OurListing(file);
  std::vector<Row> theirs = DeutexListing(deutex, file);
  ASSERT_EQ(ours.size(), entries);
  ASSERT_EQ(theirs.size(), ours.size());
  std::map<std::string, int> uses;
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(theirs[i].name, ours[i].name);
    EXPECT_EQ(theirs[i].size, ours[i].size) << ours[i].name;
    ++uses[ours[i].name];
  }
  Bytes bytes = ReadFileBytes(file);
  for (const Row& row : ours) {
    if (row.size == 0 || uses[row.name] > 1) continue;
    std::filesystem::create_directory("got");
    RunResult run = RunProgram(deutex, {"-doom", "iwad", "-dir", "got", "-get", row.name, file},
                               "", ".");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_LE(static_cast<size_t>(row.start) + row.size, bytes.size()) << row.name;
    EXPECT_EQ(ReadFileBytes("got/" + Lower(row.name) + ".lmp"),
              Bytes(bytes.begin() + row.start, bytes.begin() + row.start + row.size))
        << row.name;
    std::filesystem::remove_all("got");
  }
}

}  // namespace

TEST_F(WadTest, DeutexReadsWhatWeWrite) {
#ifndef VORN_BINARY
  GTEST_SKIP() << "the vorn program is not built";
#else
  std::string deutex = FindDeutex();
  if (deutex.empty()) GTEST_SKIP() << MissingPackage("deutex is not installed (Debian package deutex)");
  if (access(GameWad().c_str(), R_OK) != 0) {
    GTEST_SKIP() << MissingPackage("deutex needs " + GameWad() + " (Debian package freedoom)");
  }
  std::filesystem::create_directory("iwad");
  std::filesystem::create_symlink(GameWad(), "iwad/doom2.wad");

  // No PLAYPAL, PNAMES or TEXTURE1 here: deutex would parse them as what they claim to be.
  WadBuilder main;
  main.magic = "IWAD";
  main.Add("DEMO3", TextBytes("third demo"));
  AddLevel(main, "MAP01", "m");
  AddLevel(main, "MAP02", "m");
  main.Add("LONGNAME", TextBytes("eight characters, no terminator"));
  main.WriteTo("MAIN.WAD");
  WadBuilder patch;
  patch.Add("DEMO3", TextBytes("patched")).Add("DEMO1", TextBytes("demo data"));
  patch.WriteTo("A.WAD");
  WadBuilder second;
  second.Add("ENDOOM", Bytes(4000, 7)).Add("MAP02").Add("THINGS", TextBytes("things of b"));
  second.WriteTo("B.WAD");
  WriteFileText("RAW.LMP", std::string(70000, 'r'));

  RunResult run = RunProgram(VORN_BINARY,
                             {"-w", "MAIN.WAD", "-gd", "doom2", "-pw", "A.WAD", "-pw", "B.WAD"},
                             "b built.wad\ng group.wad\ns endoom saved.wad\ni raw.lmp demo2\nq\n",
                             folder.path, {"VORN_BACKEND=headless"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

  ExpectDeutexAgrees(deutex, "BUILT.WAD", 26);
  ExpectDeutexAgrees(deutex, "GROUP.WAD", 5);
  ExpectDeutexAgrees(deutex, "SAVED.WAD", 1);
  ExpectDeutexAgrees(deutex, "DEMO2.WAD", 1);
#endif
}
