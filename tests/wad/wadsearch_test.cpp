// The search for the main WAD in the game engines' folders: the folder list from the
// environment, the names per game definition, their order, and when no search is made.
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "frame/settings.h"
#include "tests/support/testsupport.h"
#include "wad/settings.h"
#include "wad/wadsearch.h"

namespace {

// The tests set these variables, place small files in a temporary folder and check which path the
// search settles on. SearchEnvironment must live through the search, because the folder list is
// taken from the environment. The two system folders are searched whatever the variables say, so a
// WAD installed on the machine can affect results; tests that expect nothing to be found check for
// that first. LocateMainWad works on global settings, which its tests reset before and after.
const char* const kSearchVariables[] = {"DOOMWADDIR", "DOOMWADPATH", "HOME"};

// Sets the search variables for one test (unset when not given) and puts them back after.
struct SearchEnvironment {
  // nullopt marks a variable that was unset, which differs from one set to an empty string.
  std::map<std::string, std::optional<std::string>> saved;

  explicit SearchEnvironment(const std::map<std::string, std::string>& values) {
    for (const char* name : kSearchVariables) {
      const char* old = getenv(name);
      // Copied into a string before the variable is changed, as the pointer from getenv may not
      // outlive setenv or unsetenv.
      saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
      auto value = values.find(name);
      if (value != values.end()) {
        setenv(name, value->second.c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  // Unsets what was unset before, so a variable introduced by a test doesn't reach the next one.
  ~SearchEnvironment() {
    for (const auto& [name, value] : saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
};

// An empty stand-in for a main WAD at `path` (the search only looks for the file),
// its folders made first; returns the path as given.
std::string PlaceWad(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFileText(path, "IWAD");
  return path;
}

// Compares without regard to case, as the search does, so an installed "doom.wad" counts as
// DOOM.WAD.
bool SystemFolderHolds(const std::string& name) {
  for (const char* folder : {"/usr/share/games/doom", "/usr/local/share/games/doom"}) {
    std::error_code error;
    // With an error code given, a missing folder yields an empty listing instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0) return true;
    }
  }
  return false;
}

}  // namespace

// DOOMWADPATH is split at colons and empty pieces are dropped: "/p/one::/p/two:" gives two
// folders, not four. An empty piece kept as a folder would lead to names directly under the root.
TEST(MainWadSearch, FoldersFromTheEnvironmentThenTheSystemThenHome) {
  TempFolder folder;
  SearchEnvironment environment(
      {{"DOOMWADDIR", "/wads/dir"}, {"DOOMWADPATH", "/p/one::/p/two:"}, {"HOME", "/home/m"}});
  EXPECT_EQ(
      MainWadFolders(),
      (std::vector<std::string>{"/wads/dir", "/p/one", "/p/two", "/usr/share/games/doom",
                                "/usr/local/share/games/doom", "/home/m/.local/share/games/doom"}));
}

// Empty values count as unset. An empty HOME must not turn into "/.local/share/games/doom".
TEST(MainWadSearch, UnsetOrEmptyVariablesAddNoFolder) {
  TempFolder folder;
  for (const auto& values : std::vector<std::map<std::string, std::string>>{
           {}, {{"DOOMWADDIR", ""}, {"DOOMWADPATH", ""}, {"HOME", ""}}}) {
    SearchEnvironment environment(values);
    EXPECT_EQ(MainWadFolders(),
              (std::vector<std::string>{"/usr/share/games/doom", "/usr/local/share/games/doom"}));
  }
}

TEST(MainWadSearch, NamesPerGameDefinition) {
  EXPECT_EQ(MainWadNames("doom"), (std::vector<std::string>{"DOOM.WAD", "freedoom1.wad"}));
  EXPECT_EQ(MainWadNames("doom2"), (std::vector<std::string>{"DOOM2.WAD", "freedoom2.wad"}));
  EXPECT_EQ(MainWadNames("DOOM2"), (std::vector<std::string>{"DOOM2.WAD", "freedoom2.wad"}));
  // Any definition other than the two known names gets DOOM.WAD alone, with no Freedoom file in
  // its place. A path that ends in "doom" is such a definition too.
  EXPECT_EQ(MainWadNames("mygame.def"), (std::vector<std::string>{"DOOM.WAD"}));
  EXPECT_EQ(MainWadNames("/usr/share/vorn/doom"), (std::vector<std::string>{"DOOM.WAD"}));
}

// Each case lays out files under the test's folder, then searches with a definition.
struct FindCase {
  const char* name;
  std::map<std::string, std::string> environment;  // "@" stands for the test's folder
  std::vector<std::string> files;                  // below the test's folder
  const char* gamedef;
  std::string expected;  // below the test's folder; empty: none of the files
};

TEST(MainWadSearch, FindsTheFirstNameInAnyFolderBeforeTheNextName) {
  const FindCase cases[] = {
      {"DoomWadDirFirst",
       {{"DOOMWADDIR", "@/a"}, {"DOOMWADPATH", "@/b"}},
       {"a/freedoom1.wad", "b/freedoom1.wad"},
       "doom",
       "a/freedoom1.wad"},
      {"PathInOrder",
       {{"DOOMWADPATH", "@/b:@/c"}},
       {"c/freedoom2.wad", "b/freedoom2.wad"},
       "doom2",
       "b/freedoom2.wad"},
      {"GamesOwnWadBeforeFreedoomInAnEarlierFolder",
       {{"DOOMWADDIR", "@/a"}, {"DOOMWADPATH", "@/b"}},
       {"a/freedoom1.wad", "b/doom.wad"},
       "doom",
       "b/doom.wad"},
      {"AnyCaseOfTheName", {{"DOOMWADDIR", "@/a"}}, {"a/Doom2.Wad"}, "doom2", "a/Doom2.Wad"},
      {"HomeFolder",
       {{"HOME", "@/home"}},
       {"home/.local/share/games/doom/doom2.wad"},
       "doom2",
       "home/.local/share/games/doom/doom2.wad"},
      {"OtherGamesWadNotTaken",
       {{"DOOMWADDIR", "@/a"}},
       {"a/doom2.wad", "a/freedoom2.wad"},
       "mygame.def",
       ""},
      {"FolderNamedLikeAWadNotTaken",
       {{"DOOMWADDIR", "@/a"}, {"DOOMWADPATH", "@/b"}},
       {"a/doom.wad/inside", "b/doom.wad"},
       "doom",
       "b/doom.wad"},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    std::map<std::string, std::string> values;
    for (const auto& [name, value] : c.environment) {
      std::string text = value;
      // A value can hold several marks: "@/b:@/c" gets the test's folder put in twice.
      for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        text.replace(at, 1, folder.path);
      }
      values[name] = text;
    }
    SearchEnvironment environment(values);
    // For "a/doom.wad/inside" the parent folders are made first, which turns a/doom.wad into a
    // folder.
    for (const std::string& file : c.files) PlaceWad(folder.path + "/" + file);
    std::string found = FindMainWad(c.gamedef);
    if (c.expected.empty()) {
      // An installed WAD may still be found in a system folder, so the check is only that the
      // result doesn't begin with the test's folder.
      EXPECT_EQ(found.rfind(folder.path, 0), std::string::npos) << found;
    } else {
      // The result has the spelling of the file on disk, such as Doom2.Wad, and not that of the
      // name searched for.
      EXPECT_EQ(found, folder.path + "/" + c.expected);
    }
  }
}

TEST(MainWadSearch, NothingFoundIsEmpty) {
  // The system folders can't be left out of the search, so an installed DOOM.WAD would be a
  // correct result here.
  if (SystemFolderHolds("DOOM.WAD")) GTEST_SKIP() << "a DOOM.WAD is installed in the system";
  TempFolder folder;
  SearchEnvironment environment({{"DOOMWADDIR", folder.path}, {"HOME", folder.path}});
  EXPECT_EQ(FindMainWad("mygame.def"), "");
}

// Whether LocateMainWad replaces `main`: only when nobody named it and it is not here.
TEST(MainWadSearch, LocateOnlyForAnUnnamedMainWadMissingHere) {
  struct Case {
    const char* name;
    bool mainGiven;
    const char* main;
    const char* inCurrentFolder;  // nullptr: nothing
    bool searched;
  };
  const Case cases[] = {
      {"Unnamed", false, "DOOM.WAD", nullptr, true},
      {"UnnamedButHereInLowerCase", false, "DOOM.WAD", "doom.wad", false},
      {"FolderNamedLikeTheDefaultHere", false, "DOOM.WAD", "DOOM.WAD/", true},
      {"NamedAndMissing", true, "NOPE.WAD", nullptr, false},
      {"NamedAsTheDefault", true, "DOOM.WAD", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    SearchEnvironment environment({{"DOOMWADDIR", folder.path + "/wads"}});
    // A WAD that the search would find is there in each case, so an unchanged `main` means that no
    // search was made.
    std::string placed = PlaceWad(folder.path + "/wads/doom.wad");
    if (c.inCurrentFolder != nullptr) {
      std::string here = c.inCurrentFolder;
      // A trailing slash asks for a folder, which must not pass for the WAD itself.
      if (here.back() == '/') {
        mkdir(here.c_str(), 0755);
      } else {
        WriteFileText(here, "IWAD");
      }
    }
    ResetFrameSettings();
    ResetWadSettings();
    wadSettings.main = c.main;
    testing::internal::CaptureStdout();
    LocateMainWad(c.mainGiven);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Without a search the name stays exactly as set, even for NOPE.WAD, which doesn't exist;
    // reporting that is left to the load.
    EXPECT_EQ(wadSettings.main, c.searched ? placed : std::string(c.main));
  }
  // The settings are global and these tests have no fixture to put them back.
  ResetFrameSettings();
  ResetWadSettings();
}

TEST(MainWadSearch, LocateNamesWhereItLookedWhenNothingIsFound) {
  if (SystemFolderHolds("DOOM.WAD")) GTEST_SKIP() << "a DOOM.WAD is installed in the system";
  TempFolder folder;
  SearchEnvironment environment({{"DOOMWADDIR", folder.path}});
  ResetFrameSettings();
  ResetWadSettings();
  // This definition has a single name to look for, so the message lists DOOM.WAD alone.
  wadSettings.gamedef = "mygame.def";
  testing::internal::CaptureStdout();
  LocateMainWad(false);
  // HOME and DOOMWADPATH are unset here, so the folders named are the one from DOOMWADDIR and the
  // two of the system, in search order.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "No main WAD found: no DOOM.WAD in the current folder, no DOOM.WAD in " + folder.path +
                " /usr/share/games/doom /usr/local/share/games/doom.  Name one with -w.\n");
  // A failed search leaves the default name in place.
  EXPECT_EQ(wadSettings.main, "DOOM.WAD");
  ResetFrameSettings();
  ResetWadSettings();
}
