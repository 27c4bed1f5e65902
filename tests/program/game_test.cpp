// The game definition that start-up settles on: the installed doom2 for a main WAD of MAPxx
// levels when none was named, warnings for another game's levels in a patch WAD and for a
// named definition that cannot be opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/program/program_support.h"

namespace {

const char* const kSwitchLine = "Game definition: doom2 (the main WAD holds MAPxx levels)\n";

// A main WAD whose only entries are the markers given, each with one THINGS entry.
void MakeMainWadWithMarkers(const std::string& path, const std::vector<std::string>& markers) {
  WadBuilder wad;
  wad.magic = "IWAD";
  wad.Add("PLAYPAL", SampleBytes(48, 1));
  for (size_t i = 0; i < markers.size(); ++i) {
    wad.Add(markers[i]).Add("THINGS", SampleBytes(10, static_cast<int>(20 + i)));
  }
  wad.WriteTo(path);
}

// A patch WAD bringing one level with new THINGS.
void MakePatch(const std::string& path, const std::string& level) {
  WadBuilder wad;
  wad.Add(level).Add("THINGS", SampleBytes(20, 90));
  wad.WriteTo(path);
}

std::string MarkerWarning(const std::string& entry, const std::string& game) {
  return "   [Warning: " + entry + " looks like a level, but the game definition \"" + game +
         "\" has no such level]\n";
}

}  // namespace

TEST(GameChoice, MainWadOfMapLevelsAndPatches) {
  struct Case {
    const char* situation;
    std::vector<std::string> markers;  // of the main WAD
    std::vector<std::string> options;  // besides -w and -pw
    std::string config;                // VORN.INI besides reminder1 = no
    std::string patchLevel;
    std::vector<std::string> expected;    // lines, in this order
    std::vector<std::string> unexpected;  // texts that must not appear
  };
  const std::string loading = "Loading main WAD file: MAIN.WAD...\n";
  const std::vector<Case> cases = {
      {"MAPxx main WAD, no definition named",
       {"MAP01", "MAP02"}, {}, "", "MAP02",
       {loading + kSwitchLine + "Loading patch WAD file: PATCH.WAD...\n   [Updating level MAP02]\n"},
       {"Warning"}},
      {"MAPxx main WAD, doom named on the command line",
       {"MAP01", "MAP02"}, {"-gd", "doom"}, "", "MAP02",
       {"   [Updating entry MAP02]\n" + MarkerWarning("MAP02", "doom")},
       {kSwitchLine}},
      {"MAPxx main WAD, doom named in the configuration file",
       {"MAP01"}, {}, "gamedef = doom\n", "MAP01",
       {"   [Updating entry MAP01]\n" + MarkerWarning("MAP01", "doom")},
       {kSwitchLine}},
      {"ExMy main WAD keeps doom",
       {"E1M1"}, {}, "", "E1M1",
       {"   [Updating level E1M1]\n"},
       {kSwitchLine, "Warning"}},
      {"main WAD without levels keeps doom",
       {}, {}, "", "MAP03",
       {"   [Adding new entry MAP03]\n" + MarkerWarning("MAP03", "doom")},
       {kSwitchLine}},
      {"doom2 chosen, a new ExMy level in the patch",
       {"MAP01"}, {}, "", "E1M1",
       {kSwitchLine, "   [Adding new entry E1M1]\n" + MarkerWarning("E1M1", "doom2")},
       {}},
      {"doom2 named, a level it has",
       {"MAP01"}, {"-gd", "doom2"}, "", "MAP01",
       {"   [Updating level MAP01]\n"},
       {kSwitchLine, "Warning"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    TempFolder folder;
    WriteFileText("VORN.INI", "reminder1 = no\n" + c.config);
    MakeMainWadWithMarkers("MAIN.WAD", c.markers);
    MakePatch("PATCH.WAD", c.patchLevel);
    std::vector<std::string> arguments = {"-w", "MAIN.WAD", "-pw", "PATCH.WAD"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    RunResult run = RunVorn(arguments, "q\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    size_t at = 0;
    for (const std::string& line : c.expected) {
      size_t found = run.output.find(line, at);
      EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << run.output;
      if (found != std::string::npos) at = found + line.size();
    }
    for (const std::string& text : c.unexpected) {
      EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
  }
}

// Only the main WAD decides: a patch WAD of MAPxx levels over an ExMy main WAD is merged
// with doom (and warned about).
TEST(GameChoice, PatchWadDoesNotChooseTheGame) {
  TempFolder folder;
  WriteQuietConfig();
  MakeMainWadWithMarkers("MAIN.WAD", {"E1M1"});
  MakePatch("PATCH.WAD", "MAP01");
  RunResult run = RunVorn({"-w", "MAIN.WAD", "-pw", "PATCH.WAD"}, "q\n");
  EXPECT_EQ(run.output.find(kSwitchLine), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(MarkerWarning("MAP01", "doom")), std::string::npos) << run.output;
}

TEST(GameChoice, NamedDefinitionThatCannotBeOpenedIsWarnedAbout) {
  TempFolder folder;
  WriteQuietConfig();
  MakeMainWadWithMarkers("MAIN.WAD", {"E1M1"});
  RunResult run = RunVorn({"-gd", "no-such-game", "-w", "MAIN.WAD"}, "q\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + "\n" +
                            "Game to edit: no-such-game\n"
                            "Main WAD file: MAIN.WAD\n"
                            "Warning: game definition file \"no-such-game\" cannot be opened.  Ignored.\n"
                            "Loading main WAD file: MAIN.WAD...\n" +
                            kPrompt + "Goodbye...\n");
}
