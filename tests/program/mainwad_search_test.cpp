// The whole program looking for its main WAD in the game engines' folders when none was
// named: the file it opens and says it opens, and the names it never looks for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/program/program_support.h"
#include "tests/support/peers.h"

namespace {

// The text begins with a line break, so a blank line stands between the loading line and the
// error. FatalLine("x") gives "\nProgram Error: *** x ***\n".
std::string FatalLine(const std::string& message) {
  return "\nProgram Error: *** " + message + " ***\n";
}

// The search folders of the run: only `wads` (empty: none), and no home of the user's.
std::vector<std::string> SearchOnly(const std::string& wads) {
  // HOME is the folder that is current at the moment of the call, so call this only once the
  // test's TempFolder exists. The last test depends on it: the folder list it expects ends with
  // folder.path + "/.local/share/games/doom".
  return {"DOOMWADDIR=" + wads, "DOOMWADPATH=", "HOME=" + std::filesystem::current_path().string()};
}

// A main WAD of one DOOM II level (MAP01 and its ten parts).
void MakeMapMainWad(const std::string& path) {
  WadBuilder wad;
  wad.magic = "IWAD";
  // The level name is a marker without data. A level's parts are recognised by their place after
  // the marker, so they must follow it directly and in this order.
  wad.Add("MAP01");
  for (const char* part : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                           "NODES", "SECTORS", "REJECT", "BLOCKMAP"}) {
    wad.Add(part, SampleBytes(10, 1));
  }
  // PLAYPAL gets 768 bytes, one palette of 256 colours at three bytes each, all black.
  wad.Add("PLAYPAL", Bytes(768, 0)).WriteTo(path);
}

// This fits only a run with the quiet configuration, no option that prints a line, and "q" as its
// one command. Runs with "-gd" spell out their text, because "Game to edit" comes before the
// loading line.
std::string Loaded(const std::string& path) {
  return std::string(kBanner) + "\n" + "Loading main WAD file: " + path + "...\n" + kPrompt +
         "Goodbye...\n";
}

}  // namespace

// The file is made in lower case and the expected path keeps that spelling, so the name must be
// matched without regard to case and then reported as the disk has it.
TEST(MainWadSearchProgram, UnnamedMainWadFoundInDoomWadDir) {
  TempFolder folder;
  WriteQuietConfig();
  mkdir("wads", 0755);
  MakeMainWad("wads/doom.wad");
  // The "w" command checks that the shell lists the WAD under the full path it was found by, not
  // only that the loading line shows it.
  RunResult run = RunVorn({}, "w\nq\n", SearchOnly(folder.path + "/wads"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + "\n" + "Loading main WAD file: " + folder.path +
                            "/wads/doom.wad...\n" + kPrompt +
                            WadsMainLine(folder.path + "/wads/doom.wad") + kPrompt +
                            "Goodbye...\n");
  EXPECT_EQ(run.errors, "");
}

// Both main WADs lie in the same folder, so only the game definition can decide between them.
// Opening DOOM.WAD here would mean that the definition's own name was ignored.
TEST(MainWadSearchProgram, DoomTwoDefinitionLooksForItsOwnMainWad) {
  TempFolder folder;
  WriteQuietConfig();
  mkdir("wads", 0755);
  MakeMainWad("wads/DOOM.WAD");
  MakeMapMainWad("wads/DOOM2.WAD");
  RunResult run = RunVorn({"-gd", "doom2"}, "q\n", SearchOnly(folder.path + "/wads"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + "\n" + "Game to edit: doom2\n" +
                            "Loading main WAD file: " + folder.path + "/wads/DOOM2.WAD...\n" +
                            kPrompt + "Goodbye...\n");
}

// Both places hold a usable DOOM.WAD, and the printed name tells them apart: a bare "DOOM.WAD" is
// the one in the current folder, while the other would show with its folder in front.
TEST(MainWadSearchProgram, DoomWadInTheCurrentFolderWins) {
  TempFolder folder;
  WriteQuietConfig();
  mkdir("wads", 0755);
  MakeMainWad("wads/DOOM.WAD");
  MakeMainWad("DOOM.WAD");
  RunResult run = RunVorn({}, "q\n", SearchOnly(folder.path + "/wads"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Loaded("DOOM.WAD"));
}

// A main WAD named anywhere is opened as named, even when a file of that name waits in
// the search folders.
TEST(MainWadSearchProgram, NamedMainWadIsNeverSearchedFor) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* config;   // VORN.INI
    const char* printed;  // the option lines after the banner
    const char* missing;
  };
  // The second case names the default itself. "-w DOOM.WAD" must fail although wads/DOOM.WAD
  // exists, which shows that the program goes by whether a name was given and not by what the name
  // is.
  const Case cases[] = {
      {"CommandLine",
       {"-w", "MINE.WAD"},
       "reminder1 = no\n",
       "Main WAD file: MINE.WAD\n",
       "MINE.WAD"},
      {"CommandLineDefaultName",
       {"-w", "DOOM.WAD"},
       "reminder1 = no\n",
       "Main WAD file: DOOM.WAD\n",
       "DOOM.WAD"},
      {"ConfigFile",
       {},
       "reminder1 = no\nmain = MINE.WAD\n",
       "Main WAD file: MINE.WAD\n",
       "MINE.WAD"},
      {"GameDefinitionWadLine",
       {"-gd", "GAME.DEF"},
       "reminder1 = no\n",
       "Game to edit: GAME.DEF\n",
       "MINE.WAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFileText("VORN.INI", c.config);
    // Written for every case but read only by the one that passes "-gd GAME.DEF". Its [wad] line
    // counts as naming the main WAD, just as "-w" or the "main" key does.
    WriteFileText("GAME.DEF", "[wad]\nMINE.WAD\n[levels]\nE1M1\n");
    mkdir("wads", 0755);
    MakeMainWad("wads/MINE.WAD");
    MakeMainWad("wads/DOOM.WAD");
    RunResult run = RunVorn(c.arguments, "q\n", SearchOnly(folder.path + "/wads"));
    // Both names used by the cases exist under wads, so any search would find a file and the run
    // would end with 0 instead of 5.
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.output, std::string(kBanner) + "\n" + c.printed +
                              "Loading main WAD file: " + c.missing + "...\n" +
                              FatalLine("error opening \"" + std::string(c.missing) + "\""));
  }
}

TEST(MainWadSearchProgram, FreedoomFromAnEmptyFolder) {
  const std::string freedoom = std::string(FREEDOOM_DIR) + "/freedoom1.wad";
  const std::string freedoom2 = std::string(FREEDOOM_DIR) + "/freedoom2.wad";
  if (!std::filesystem::exists(freedoom) || !std::filesystem::exists(freedoom2)) {
    GTEST_SKIP() << MissingPackage("freedoom is not installed");
  }
  // The expected texts name the Freedoom files, so the test is skipped where doom.wad or doom2.wad
  // could be picked in their place.
  if (std::filesystem::exists(std::string(FREEDOOM_DIR) + "/doom.wad") ||
      std::filesystem::exists(std::string(FREEDOOM_DIR) + "/doom2.wad")) {
    GTEST_SKIP() << "the game's own main WADs are installed";
  }
  TempFolder folder;
  WriteQuietConfig();
  // The environment gives no folder with a WAD and the current one is empty, so the file can come
  // only from the folders the program knows by itself.
  RunResult run = RunVorn({}, "q\n", SearchOnly(""));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Loaded(freedoom));
  run = RunVorn({"-gd", "doom2"}, "q\n", SearchOnly(""));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + "\n" + "Game to edit: doom2\n" +
                            "Loading main WAD file: " + freedoom2 + "...\n" + kPrompt +
                            "Goodbye...\n");
}

TEST(MainWadSearchProgram, NothingFoundSaysWhereItLookedThenFails) {
  // These are the two fixed folders that the expected message lists. A DOOM.WAD in either would be
  // found and the run would not fail; GTEST_SKIP leaves the whole test, not just the loop.
  for (const char* folder : {"/usr/share/games/doom", "/usr/local/share/games/doom"}) {
    if (std::filesystem::exists(std::string(folder) + "/DOOM.WAD") ||
        std::filesystem::exists(std::string(folder) + "/doom.wad")) {
      GTEST_SKIP() << "a DOOM.WAD is installed in " << folder;
    }
  }
  TempFolder folder;
  WriteQuietConfig();
  // A definition of the user's own: only DOOM.WAD is looked for, and there is none.
  WriteFileText("MINE.DEF", "[levels]\nE1M1\n");
  RunResult run = RunVorn({"-gd", "MINE.DEF"}, "q\n", SearchOnly(""));
  EXPECT_EQ(run.exitCode, 5);
  // The empty DOOMWADDIR adds nothing to the printed list. After the notice the program still
  // tries plain DOOM.WAD, so the run ends with the usual opening error and code 5.
  EXPECT_EQ(run.output, std::string(kBanner) + "\n" + "Game to edit: MINE.DEF\n" +
                            "No main WAD found: no DOOM.WAD in the current folder, no DOOM.WAD in "
                            "/usr/share/games/doom /usr/local/share/games/doom " +
                            folder.path + "/.local/share/games/doom.  Name one with -w.\n" +
                            "Loading main WAD file: DOOM.WAD...\n" +
                            FatalLine("error opening \"DOOM.WAD\""));
}
