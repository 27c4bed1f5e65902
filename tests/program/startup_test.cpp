// The whole program from start-up to shut-down: banner, options, configuration file,
// game definition, loading messages, the log, the usage text and fatal errors.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program/program_support.h"
#include "tests/support/peers.h"

namespace {

// The box opens with its own line break and is printed after the option lines and before the main
// WAD is loaded. Tests compare it byte for byte, so a changed word or space in the program's box
// must be changed here too.
const char* const kWelcomeBox =
    "\n"
    "*----------------------------------------------------------------------------*\n"
    "| Welcome to VORN!  This is a powerful utility and, come withs no manual or  |\n"
    "| documentation of any kind: the built-in help (? at the prompt, F1 in the   |\n"
    "| editor) is all there is, so use it, and keep backups of your WAD files.    |\n"
    "|                                                                            |\n"
    "| If you have used an earlier version of VORN, read the file CHANGES.TXT to  |\n"
    "| find out what has changed since then.                                      |\n"
    "|                                                                            |\n"
    "| And if you have lots of suggestions for improvements, bug reports, or even |\n"
    "| complaints about this program, be sure to read README.1ST first.           |\n"
    "| Hint: you can easily disable this message.  Read the .ini carefully...     |\n"
    "*----------------------------------------------------------------------------*\n";

// Compared as the end of the complete output, so nothing may be printed after it: a request for
// help stops the run before the welcome box and before any WAD is loaded.
const char* const kUsage =
    "Usage:\n"
    "VORN [-w <main_wad_file>] [-d] [-sb] [-c] [-q] [-qq] [-sq] [-e] [-a] [-i] [-z <zoom>] "
    "[-bgi <driver>] [-v <mode>] [-fc] [-config <ini_file>] [-pw <pwad_file>] "
    "[-file <pwad_files>...]\n"
    "   -w    Gives the name of the main wad file (also -main).  Default is DOOM.WAD\n"
    "   -d    Enter debug mode (also -debug).\n"
    "   -c    Use the alternate Things color set (also -color2).\n"
    "   -q    Suppresses some sounds (also -quiet).\n"
    "   -qq   Suppresses all sounds (also -quieter).\n"
    "   -e    Stops prompts for confirmation (also -expert).\n"
    "   -a    To have an additive selection box (also -addselbox).\n"
    "   -i    Show the info bar in the editors (also -infobar).\n"
    "   -z    Set the initial zoom factor for the editors (also -zoom).\n"
    "   -v    Set the default video mode number (also -video).\n"
    "   -bgi  Set the default video driver (*.BGI file).\n"
    "   -fc   Use a \"fake\" mouse cursor (also -fakecursor).\n"
    "   -sq   To draw ruler with squares instead of circles (also -squarecircles).\n"
    "   -sb   Swaps the mouse buttons (also -swapbuttons).\n"
    "   -pw   To add one patch wad file to be loaded; may be repeated (also -pwad).\n"
    "   -file To add a list of patch wad files to be loaded.\n"
    "   -config Gives the name of the config file.\n"
    "Put a '+' instead of a '-' before boolean options to reverse their effect.\n";

std::string FatalLine(const std::string& message) {
  return "\nProgram Error: *** " + message + " ***\n";
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size check must come first: the sizes are unsigned, and for a text of 3 characters and an
  // end of 5 the difference would wrap to a huge position, on which compare throws. An empty end
  // matches every text.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The option line repeats the patch name as typed, while the loading line and the WADS list show
// it in upper case. The file on the disk stays e1m1.wad, so the open must succeed although the
// names differ in case.
TEST(StartUp, LoadsMainAndUpperCasedPatchThenQuits) {
  TempFolder folder;
  WriteQuietConfig();
  MakeMainWad("MAIN.WAD");
  MakeLevelPatch("e1m1.wad");
  RunResult run = RunVorn({"-w", "MAIN.WAD", "-pw", "e1m1.wad"}, "w\nq\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + "\n" +
                            "Main WAD file: MAIN.WAD\n"
                            "Patch WAD file: e1m1.wad\n"
                            "Loading main WAD file: MAIN.WAD...\n"
                            "Loading patch WAD file: E1M1.WAD...\n"
                            "   [Updating level E1M1]\n" +
                            kPrompt + WadsMainLine("MAIN.WAD") +
                            "E1M1.WAD              PWAD  (Patch wad file for episode 1 level 1)\n" +
                            kPrompt + "Goodbye...\n");
  EXPECT_EQ(run.errors, "");
}

// With no options there are no option lines, so the box follows the missing-file notice directly,
// and DOOM.WAD is taken from the current folder by default.
TEST(StartUp, WelcomeBoxWithoutConfigFile) {
  TempFolder folder;
  MakeMainWad("DOOM.WAD");
  RunResult run = RunVorn({}, "q\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + kNoConfigFile + kWelcomeBox +
                            "Loading main WAD file: DOOM.WAD...\n" + kPrompt + "Goodbye...\n");
}

// OTHER.WAD is never made, so the run could not end with 0 if the command line's name were opened.
// Its option line is still printed, because the options are echoed before the choice between the
// two names takes effect.
TEST(StartUp, GameDefinitionMainWadWinsOverCommandLine) {
  TempFolder folder;
  WriteQuietConfig();
  MakeMainWad("MAIN.WAD");
  WriteFileText("GAME.DEF", "[wad]\nMAIN.WAD\n[levels]\nE1M1\n");
  RunResult run = RunVorn({"-w", "OTHER.WAD", "-gd", "GAME.DEF"}, "q\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + "\n" + "Main WAD file: OTHER.WAD\n" +
                            "Game to edit: GAME.DEF\n" + "Loading main WAD file: MAIN.WAD...\n" +
                            kPrompt + "Goodbye...\n");
}

// The patch from VORN.INI and the one from the command line are added to one list, the
// configuration's first, and equal names are not merged. The first load brings NEWONE as a new
// entry; the second finds it already there and so reports an update.
TEST(StartUp, SameNameInConfigAndCommandLineLoadsTwice) {
  TempFolder folder;
  WriteFileText("VORN.INI", "reminder1 = no\nfile = P.WAD\n");
  MakeMainWad("MAIN.WAD");
  MakeOneEntryPatch("P.WAD", "NEWONE");
  RunResult run = RunVorn({"-w", "MAIN.WAD", "-file", "P.WAD"}, "q\n");
  EXPECT_EQ(run.output, std::string(kBanner) + "\n" + "Patch WAD file: P.WAD\n" +
                            "Main WAD file: MAIN.WAD\n" + "Patch WAD file: P.WAD\n" +
                            "Loading main WAD file: MAIN.WAD...\n" +
                            "Loading patch WAD file: P.WAD...\n" + "   [Adding new entry NEWONE]\n" +
                            "Loading patch WAD file: P.WAD...\n" +
                            "   [Updating entry NEWONE]\n" + kPrompt + "Goodbye...\n");
}

// The lines of the configuration pre-scan, up to the first line that is not an option message.
struct PreScanCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string printed;  // after the banner
};

TEST(StartUp, ConfigFilePreScan) {
  // The two files set different zooms, so the first line tells which was read: 9 for VORN.INI, 3
  // for MY.INI. With two "-config" options the first one's file is read though both are echoed.
  // "-CONFIG" is accepted as an option but missed by the pre-scan, hence 9. A "-config" without a
  // value also leaves VORN.INI in use, and the error comes only when the options are processed,
  // after "Debug mode ON".
  const PreScanCase cases[] = {
      {"ExactOption", {"-config", "MY.INI"}, "Initial zoom factor: 3\nConfig file: MY.INI\n"},
      {"FirstOfTwo",
       {"-config", "MY.INI", "-config", "VORN.INI"},
       "Initial zoom factor: 3\nConfig file: MY.INI\nConfig file: VORN.INI\n"},
      {"CapitalsNotSeen", {"-CONFIG", "MY.INI"}, "Initial zoom factor: 9\nConfig file: MY.INI\n"},
      {"LastArgumentNotTaken",
       {"-d", "-config"},
       "Initial zoom factor: 9\nDebug mode ON\n" + FatalLine("missing argument after \"-config\"")},
  };
  for (const PreScanCase& c : cases) {
    TempFolder folder;
    WriteFileText("VORN.INI", "zoom = 9\n");
    WriteFileText("MY.INI", "zoom = 3\n");
    RunResult run = RunVorn(c.arguments, "q\n");
    // This has to be an ASSERT: it proves the output is at least as long as the banner, and substr
    // on the next line would throw if it started beyond the end.
    ASSERT_EQ(run.output.substr(0, strlen(kBanner)), kBanner) << c.name;
    // Only the length of the expected text is compared. No WAD is made here, so what the run
    // prints afterwards does not matter.
    EXPECT_EQ(run.output.substr(strlen(kBanner), c.printed.size()), c.printed) << c.name;
  }
}

TEST(StartUp, UsageTextEndsWithCodeZero) {
  // Help is recognised in either case, in short and long form, and as "-?". With '+' in front the
  // same words are errors, as the fatal cases below check.
  const std::vector<std::string> requests[] = {{"-h"}, {"-H"}, {"-help"}, {"-HELP"}, {"-?"}};
  for (const auto& arguments : requests) {
    TempFolder folder;
    RunResult run = RunVorn(arguments, "");
    EXPECT_EQ(run.exitCode, 0) << arguments[0];
    EXPECT_EQ(run.output, std::string(kBanner) + kNoConfigFile + kUsage) << arguments[0];
  }
}

// Options are handled from left to right. "-d" and "-w" print their lines, then "-help" ends the
// run with 0, before "-bogus" could be refused as an invalid argument. X.WAD does not exist, and
// it is not opened either.
TEST(StartUp, UsageAfterEarlierOptionsIgnoresLaterOnes) {
  TempFolder folder;
  RunResult run = RunVorn({"-d", "-w", "X.WAD", "-help", "-bogus", "nonsense"}, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + kNoConfigFile + "Debug mode ON\n" +
                            "Main WAD file: X.WAD\n" + kUsage);
}

struct FatalCase {
  const char* name;
  std::string config;  // VORN.INI, empty for none
  std::vector<std::string> arguments;
  std::string message;
};

TEST(StartUp, FatalErrorsEndWithCodeFive) {
  // The cases follow the stages of start-up: the sign and name of an option, its value, the lines
  // of VORN.INI, then the loading of the WADs. A short name such as "d" is good on the command
  // line but not in VORN.INI, a line of blanks is an error there, and a trailing space stays part
  // of the value, so "yes " is refused.
  const FatalCase cases[] = {
      {"NoSign", "", {"d"}, "options must start with '-' or '+'"},
      {"PlusQuestionMark", "", {"+?"}, "invalid argument: \"+?\""},
      {"PlusHelp", "", {"+h"}, "invalid argument: \"+h\""},
      {"UnknownOption", "", {"-zz"}, "invalid argument: \"-zz\""},
      {"MissingValue", "", {"-w"}, "missing argument after \"-w\""},
      {"FileAtEnd", "", {"-file"}, "missing argument after \"-file\""},
      {"ConfigKey", "bogus = 1\n", {}, "Invalid option in VORN.INI: \"bogus\""},
      {"ConfigShortName", "d = yes\n", {}, "Invalid option in VORN.INI: \"d\""},
      {"ConfigBlankLine", "zoom = 2\n   \n", {}, "invalid line in VORN.INI (ends prematurely)"},
      {"ConfigValue", "debug = yes \n", {}, "invalid value for option debug: \"yes \""},
      {"NodeFormatWord", "", {"-nodeformat", "zdoom"},
       "invalid value for option nodeformat: \"zdoom\" (vanilla, limitless, extended, compressed or auto)"},
      {"RejectWord", "reject = full\n", {}, "invalid value for option reject: \"full\" (zero, build or keep)"},
      {"BlockmapWord", "", {"-blockmap", "packed"}, "invalid value for option blockmap: \"packed\" (plain or shared)"},
      {"MainWadMissing", "", {"-w", "NOPE.WAD"}, "error opening \"NOPE.WAD\""},
      {"MainWadIsPatch", "", {"-w", "P.WAD"}, "\"P.WAD\" is not the main WAD file"},
      {"PatchIsMain", "", {"-w", "MAIN.WAD", "-pw", "MAIN.WAD"}, "\"MAIN.WAD\" is not a patch WAD file"},
      {"NotAWad", "", {"-w", "VORN.INI"}, "\"VORN.INI\" is not a valid WAD file"},
  };
  for (const FatalCase& c : cases) {
    TempFolder folder;
    // Written for every case, so an empty config still leaves a VORN.INI without lines. The last
    // case needs that: its "-w VORN.INI" must open a file that exists and fail on its content, not
    // on the opening.
    WriteFileText("VORN.INI", c.config);
    // Both kinds of WAD are present in each case, so that a main WAD given as a patch, and a patch
    // given as the main WAD, are refused for their kind and not as missing.
    MakeMainWad("MAIN.WAD");
    MakeOneEntryPatch("P.WAD", "NEWONE");
    RunResult run = RunVorn(c.arguments, "q\n");
    EXPECT_EQ(run.exitCode, 5) << c.name;
    // Only the end is compared, since the lines before the error differ with the case: the option
    // lines, for example, or the welcome box, which no config here switches off.
    EXPECT_TRUE(EndsWith(run.output, FatalLine(c.message))) << c.name << ": " << run.output;
    EXPECT_FALSE(std::filesystem::exists("VORN.LOG")) << c.name << ": no log without debug mode";
  }
}

// A log line that starts with the time: the 24 characters of the classic ctime layout.
bool StartsWithTime(const std::string& line) {
  // The layout is "Www Mmm dd hh:mm:ss yyyy": 3+1+3+1+2+1+8+1+4 = 24 characters. A day below 10 is
  // padded with a space, which is why the day's first place also allows a blank. The pattern is
  // static so that it is compiled only once.
  static const std::regex kTime("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}");
  return line.size() >= 24 && std::regex_match(line.substr(0, 24), kTime);
}

TEST(StartUp, DebugLog) {
  TempFolder folder;
  WriteQuietConfig();
  MakeMainWad("MAIN.WAD");
  MakeLevelPatch("E1M1.WAD");
  // A.WAD and B.WAD each bring only DEMO1. Once B.WAD's entry replaces A.WAD's, nothing of A.WAD
  // is in use, and the log must show that it is closed.
  MakeOneEntryPatch("A.WAD", "DEMO1");
  MakeOneEntryPatch("B.WAD", "DEMO1");
  RunResult run = RunVorn({"-d", "-w", "MAIN.WAD", "-file", "E1M1.WAD", "A.WAD", "B.WAD"}, "q\n");
  EXPECT_EQ(run.exitCode, 0);
  std::string log = ReadFileText("VORN.LOG");
  std::istringstream lines(log);
  std::string first;
  std::getline(lines, first);
  ASSERT_TRUE(StartsWithTime(first)) << log;
  EXPECT_EQ(first.substr(24), ": Welcome to VORN!");
  // The added 1 skips the line break that getline removed from the first line.
  std::string rest = log.substr(first.size() + 1);
  const std::string middle =
      "Loading patch WAD file: E1M1.WAD...\n"
      "   [Updating level E1M1] from E1M1.WAD\n"
      "Loading patch WAD file: A.WAD...\n"
      "Loading patch WAD file: B.WAD...\n"
      "closing wad file A.WAD\n";
  // The log is shorter than the screen output: the level update also names its file, and the
  // replaced DEMO1 entries get no line of their own. An ASSERT, because the next step cuts the log
  // at the length of this text.
  ASSERT_EQ(rest.substr(0, middle.size()), middle) << log;
  std::string last = rest.substr(middle.size());
  EXPECT_TRUE(StartsWithTime(last)) << log;
  // The rest runs to the end of the log, so this also checks that nothing follows the closing line
  // and its two empty lines.
  EXPECT_EQ(last.substr(24), ": The end!\n\n\n");
}

// The log receives the fatal error in the same form as the screen and ends with it, without the
// "The end!" line of a normal exit.
TEST(StartUp, DebugLogHoldsFatalError) {
  TempFolder folder;
  WriteQuietConfig();
  RunResult run = RunVorn({"-d", "-w", "NOPE.WAD"}, "q\n");
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_TRUE(EndsWith(ReadFileText("VORN.LOG"), FatalLine("error opening \"NOPE.WAD\"")));
}

TEST(StartUp, FatalErrorBeepsTwiceUnlessQuieter) {
  struct BeepCase {
    std::vector<std::string> arguments;
    std::string tones;
  };
  // Each beep is one line in the tones file, so two equal lines mean two beeps. "-q" leaves the
  // error beeps on; only "-qq" silences them, and the file then reads as empty.
  const BeepCase cases[] = {
      {{"-w", "NOPE.WAD"}, "640 100\n640 100\n"},
      {{"-q", "-w", "NOPE.WAD"}, "640 100\n640 100\n"},
      {{"-qq", "-w", "NOPE.WAD"}, ""},
  };
  for (const BeepCase& c : cases) {
    TempFolder folder;
    WriteQuietConfig();
    // VORN_TONES names the file that the program writes its tones to, given here with its full
    // path inside the temporary folder.
    RunResult run = RunVorn(c.arguments, "", {"VORN_TONES=" + folder.path + "/TONES"});
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(ReadFileText(folder.path + "/TONES"), c.tones) << c.arguments[0];
  }
}

TEST(StartUp, FreedoomIwads) {
  struct IwadCase {
    const char* file;
    const char* gamedef;
  };
  const IwadCase cases[] = {{"freedoom1.wad", "doom"}, {"freedoom2.wad", "doom2"}};
  for (const IwadCase& c : cases) {
    std::string path = std::string(FREEDOOM_DIR) + "/" + c.file;
    // GTEST_SKIP returns from the test, so a missing first file also leaves the second unchecked.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << MissingPackage(path + " is not installed");
    TempFolder folder;
    // The long command names "wads" and "quit" are used here, where other tests type "w" and "q".
    // No VORN.INI is written, so the expected text has the missing-file notice and, after the
    // option lines, the welcome box.
    RunResult run = RunVorn({"-w", path, "-gd", c.gamedef}, "wads\nquit\n");
    EXPECT_EQ(run.exitCode, 0) << c.file;
    EXPECT_EQ(run.output, std::string(kBanner) + kNoConfigFile + "Main WAD file: " + path + "\n" +
                              "Game to edit: " + c.gamedef + "\n" + kWelcomeBox +
                              "Loading main WAD file: " + path + "...\n" + kPrompt +
                              WadsMainLine(path) + kPrompt + "Goodbye...\n")
        << c.file;
  }
}

}  // namespace
