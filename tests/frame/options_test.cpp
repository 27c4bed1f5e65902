// The option table read by its two readers: command-line arguments and configuration files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "editor/settings.h"
#include "formats/settings.h"
#include "frame/settings.h"
#include "gamedef/settings.h"
#include "map/settings.h"
#include "ops/settings.h"
#include "tests/support/testsupport.h"
#include "ui/settings.h"
#include "wad/settings.h"

namespace {

// Every option bound to its module's variable, each at its default.
void FreshSettings() {
  BindAllSettings();
  ResetAllSettings();
}

// Applies the arguments to fresh settings; returns what was printed, or the fatal message
// after "FATAL: ".
std::string ApplyTheseArguments(std::vector<std::string> arguments) {
  // The reset comes first, not last, so a test can still read the settings this call left behind
  // after it returns.
  FreshSettings();
  std::vector<char*> pointers;
  // Each pointer leads into the buffer of a string in `arguments`, which is a by-value copy that
  // lives until the return. The loop variable has to be a reference: a copy would die at the end
  // of its pass and leave the pointer dangling. No program name is put in front, so the first
  // argument is already an option.
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  FatalTrap trap;
  testing::internal::CaptureStdout();
  std::string fatal;
  try {
    ApplyArguments(static_cast<int>(pointers.size()), pointers.data());
  } catch (const FatalErrorThrown& error) {
    // The message is kept instead of returned at once, because the capture of standard output has
    // to be ended on this path too.
    fatal = "FATAL: " + error.message;
  }
  std::string printed = testing::internal::GetCapturedStdout();
  // After a fatal error the text printed before it is dropped, so {"-d", "X.WAD"} yields just the
  // FATAL line and not the message of -d.
  return fatal.empty() ? printed : fatal;
}

// Applies a configuration file of that content to fresh settings, like ApplyTheseArguments.
std::string ApplyThisConfigFile(const std::string& content) {
  TempFolder folder;
  // The name is fixed because the expected messages quote it, as in "invalid line in TEST.INI".
  WriteFileText("TEST.INI", content);
  FreshSettings();
  FatalTrap trap;
  testing::internal::CaptureStdout();
  std::string fatal;
  try {
    ApplyConfigFile("TEST.INI");
  } catch (const FatalErrorThrown& error) {
    fatal = "FATAL: " + error.message;
  }
  std::string printed = testing::internal::GetCapturedStdout();
  return fatal.empty() ? printed : fatal;
}

// `printed` is compared with the whole result of the helper, so it holds either the exact output
// or "FATAL: " and the message. `arguments` needs at least one element, since the tests label a
// failure with arguments[0].
struct ArgumentCase {
  std::vector<std::string> arguments;
  std::string printed;
};

// A text option takes the next word whatever it looks like (-main -d), while -file stops at a word
// that starts with '-' or '+' and may then append nothing. Numbers keep their low 16 bits: 70000 -
// 65536 = 4464, and the 30-digit number is 2770 modulo 65536, so it wraps instead of stopping at a
// limit. Some options say nothing or print an empty line for one of their signs, which is why
// +vertconf adds no text and +ta adds a bare line break.
const ArgumentCase kArgumentCases[] = {
    {{"-d"}, "Debug mode ON\n"},
    {{"+d"}, "Debug mode OFF\n"},
    {{"-DEBUG", "+Debug"}, "Debug mode ON\nDebug mode OFF\n"},
    {{"-qq"}, "Quieter mode ON\n"},
    {{"+w", "X.WAD"}, "Main WAD file: X.WAD\n"},
    {{"-main", "-d"}, "Main WAD file: -d\n"},
    {{"-file", "A.WAD", "B.WAD", "-d"}, "Patch WAD file: A.WAD\nPatch WAD file: B.WAD\nDebug mode ON\n"},
    {{"-file", "-d"}, "Debug mode ON\n"},
    {{"-file", "A.WAD", "+q"}, "Patch WAD file: A.WAD\nQuiet mode OFF\n"},
    {{"-pw", "A B.WAD", "+pw", "C.WAD"}, "Patch WAD file: A B.WAD\nPatch WAD file: C.WAD\n"},
    {{"-z", "12abc"}, "Initial zoom factor: 12\n"},
    {{"-z", "  -7"}, "Initial zoom factor: -7\n"},
    {{"-z", "none"}, "Initial zoom factor: 0\n"},
    {{"-z", "70000"}, "Initial zoom factor: 4464\n"},
    {{"-z", "123456789012345678901234567890"}, "Initial zoom factor: 2770\n"},
    {{"-CONFIG", "X.INI"}, "Config file: X.INI\n"},
    {{"-vertconf", "+vertconf"}, "Confirm Vertices Merge\n"},
    {{"-sq", "+sq"}, "Drawing ruler with squares\n"},
    {{"-reminder1", "+reminder1"}, "\n\n"},
    {{"-ta", "+ta"}, "Show Thing angle\n\n"},
    {{"-gd", "doom2", "+bsp"}, "Game to edit: doom2\nDisable internal node builder\n"},
};

TEST(ApplyArguments, MessagesOfEachKind) {
  for (const ArgumentCase& c : kArgumentCases) {
    EXPECT_EQ(ApplyTheseArguments(c.arguments), c.printed) << c.arguments[0];
  }
}

TEST(ApplyArguments, SettingsTakeTheValues) {
  // The -file list ends at -pw, whose single word is then appended to the same list with its blank
  // kept. The returned text is ignored here, as only the stored values matter.
  ApplyTheseArguments({"-file", "A.WAD", "B.WAD", "-pw", "C D.WAD", "-qq", "-w", "M.WAD", "-sf",
                       "3", "+i", "+s0", "-z", "70000"});
  EXPECT_EQ(wadSettings.patchWads, (std::vector<std::string>{"A.WAD", "B.WAD", "C D.WAD"}));
  EXPECT_EQ(frameSettings.quieter, 1);
  EXPECT_EQ(frameSettings.quiet, 0) << "qq names quieter, not quiet";
  EXPECT_EQ(wadSettings.main, "M.WAD");
  EXPECT_EQ(saveSettings.splitfactor, 3);
  EXPECT_EQ(uiSettings.infobar, 0);
  EXPECT_EQ(editorSettings.select0, 0);
  EXPECT_EQ(editorSettings.zoom, 4464);
  // The options stored above would otherwise still be set when the next test starts.
  FreshSettings();
}

TEST(ApplyArguments, Errors) {
  // An empty argument is refused like a word without a sign, but a lone "-" has its sign and fails
  // as an unknown name. X.WAD after -d is refused because a flag takes no value, so the word is
  // read as the next option. -file is an error only when nothing at all follows it; followed by
  // another option it passes, as kArgumentCases shows.
  const ArgumentCase cases[] = {
      {{"d"}, "FATAL: options must start with '-' or '+'"},
      {{""}, "FATAL: options must start with '-' or '+'"},
      {{"-d", "X.WAD"}, "FATAL: options must start with '-' or '+'"},
      {{"+?"}, "FATAL: invalid argument: \"+?\""},
      {{"-"}, "FATAL: invalid argument: \"-\""},
      {{"-nosuch"}, "FATAL: invalid argument: \"-nosuch\""},
      {{"-w"}, "FATAL: missing argument after \"-w\""},
      {{"-z"}, "FATAL: missing argument after \"-z\""},
      {{"-d", "-file"}, "FATAL: missing argument after \"-file\""},
  };
  for (const ArgumentCase& c : cases) {
    EXPECT_EQ(ApplyTheseArguments(c.arguments), c.printed) << c.arguments[0];
  }
}

TEST(ApplyArguments, LongArgumentIsNamedWhole) {
  // At 5001 characters the argument would show a message cut to a smaller fixed length.
  std::string argument = "-" + std::string(5000, 'x');
  EXPECT_EQ(ApplyTheseArguments({argument}), "FATAL: invalid argument: \"" + argument + "\"");
}

// `name` labels a failing case, since the content may run over several lines or be very long.
struct ConfigCase {
  const char* name;
  std::string content;
  std::string printed;
};

// Trailing blanks matter by kind: a number ignores them, a text keeps them, and a flag refuses
// them (FlagWithBlank below). `file` splits its value at blanks where `pwad` takes it as one name.
// A single character without a line break at the end of the file is dropped silently. In
// LongLineGoesOn the '#' and 1022 x's fill one read of 1023 characters exactly, so "debug = yes"
// begins the next read and no longer counts as part of the comment.
const ConfigCase kConfigCases[] = {
    {"Spaced", "debug = yes\n", "Debug mode ON\n"},
    {"NoBlanks", "debug=on\n", "Debug mode ON\n"},
    {"BlanksEverywhere", "   DEBUG \t =  \t TRUE\n", "Debug mode ON\n"},
    {"FlagOffWords", "debug = 1\ndebug = no\nquiet = False\nexpert = OFF\nqisquit = 0\n",
     "Debug mode ON\nDebug mode OFF\nQuiet mode OFF\nExpert mode OFF\nSave on Q\n"},
    {"NumberWithTrailingBlanks", "zoom = 12   \n", "Initial zoom factor: 12\n"},
    {"TextKeepsTrailingBlanks", "walltexture = STONE2  \n", "Default wall texture: STONE2  \n"},
    {"EmptyText", "walltexture =\n", "Default wall texture: \n"},
    {"FileSplitsWords", "file = A.WAD  B.WAD\n", "Patch WAD file: A.WAD\nPatch WAD file: B.WAD\n"},
    {"FileEmptyAppendsNothing", "file = \n", ""},
    {"PwadKeepsBlanks", "pwad = A.WAD  B.WAD\n", "Patch WAD file: A.WAD  B.WAD\n"},
    {"CommentsAndEmptyLines", "# debug = yes\n\n\nzoom = 3\n", "Initial zoom factor: 3\n"},
    {"LastLineWithoutBreak", "zoom = 3", "Initial zoom factor: 3\n"},
    {"LoneCharacterAtEnd", "zoom = 3\nx", "Initial zoom factor: 3\n"},
    {"DosLineBreaks", "debug = on\r\n\r\nzoom = 5\r\n", "Debug mode ON\nInitial zoom factor: 5\n"},
    {"SilentTexts", "vertconf = no\nsquarecircles = no\nreminder1 = yes\nreminder1 = no\n"
                    "thingangle = no\n",
     "\n\n\n"},
    // A line is read 1023 characters at a time; the rest goes on as a line of its own.
    {"LongLineGoesOn", "#" + std::string(1022, 'x') + "debug = yes\n", "Debug mode ON\n"},
};

TEST(ApplyConfigFile, Lines) {
  for (const ConfigCase& c : kConfigCases) {
    EXPECT_EQ(ApplyThisConfigFile(c.content), c.printed) << c.name;
  }
}

TEST(ApplyConfigFile, Errors) {
  // An empty line is skipped, but one of blanks alone is an error. A key with nothing after it
  // "ends prematurely", while a key followed by blanks gets as far as the search for '='. The
  // short name "d" works on the command line only. A bad value is reported with the key as the
  // file spells it, hence "Debug" in one message and "debug" in another.
  const ConfigCase cases[] = {
      {"BlanksOnly", "   \n", "FATAL: invalid line in TEST.INI (ends prematurely)"},
      {"KeyOnly", "debug\n", "FATAL: invalid line in TEST.INI (ends prematurely)"},
      {"NoEquals", "debug yes\n", "FATAL: invalid line in TEST.INI (no '=')"},
      {"KeyThenBlanks", "debug   \n", "FATAL: invalid line in TEST.INI (no '=')"},
      {"ShortName", "d = yes\n", "FATAL: Invalid option in TEST.INI: \"d\""},
      {"EmptyKey", "= yes\n", "FATAL: Invalid option in TEST.INI: \"\""},
      {"FlagWithBlank", "Debug = yes \n", "FATAL: invalid value for option Debug: \"yes \""},
      {"FlagWord", "debug = maybe\n", "FATAL: invalid value for option debug: \"maybe\""},
      {"AfterGoodLine", "zoom = 2\nbogus = 1\n", "FATAL: Invalid option in TEST.INI: \"bogus\""},
  };
  for (const ConfigCase& c : cases) {
    EXPECT_EQ(ApplyThisConfigFile(c.content), c.printed) << c.name;
  }
}

TEST(ApplyConfigFile, MissingFileOnlyWarns) {
  TempFolder folder;
  FreshSettings();
  // No FatalTrap is set, because the call is expected to return normally after its warning.
  testing::internal::CaptureStdout();
  ApplyConfigFile("NOPE.INI");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Warning: Configuration file not found (NOPE.INI)\n");
  // 8 is the default zoom, so the missing file left this setting as the reset made it.
  EXPECT_EQ(editorSettings.zoom, 8);
}

TEST(ApplyConfigFile, FindsNameInOtherCase) {
  TempFolder folder;
  // The file is written in lower case and asked for in upper case, so on a case-sensitive file
  // system an exact match alone would not find it.
  WriteFileText("vorn.ini", "zoom = 4\n");
  FreshSettings();
  testing::internal::CaptureStdout();
  ApplyConfigFile("VORN.INI");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Initial zoom factor: 4\n");
  FreshSettings();
}

// Once every module bound its settings, no row of the table is left without a variable.
TEST(OptionTable, EveryRowIsBoundOnceEveryModuleBoundItsSettings) {
  FreshSettings();
  // The table has no separate length; the row of kind SettingTableEnd closes it, and its keyword
  // is not looked at.
  for (const OptionEntry* option = OptionTable; option->type != SettingKind::SettingTableEnd; ++option) {
    EXPECT_TRUE(OptionBound(option->keyword)) << option->keyword;
  }
}

// A keyword the table lacks, or a variable of another kind, is a bug that stops the program.
TEST(OptionTable, BindingToAMissingKeywordOrAnotherKindIsFatal) {
  FatalTrap trap;
  // The two locals stand for the two kinds of variable: "zoom" holds a number and refuses the
  // string, "main" holds a text and refuses the int16_t.
  int16_t number = 0;
  std::string text;
  EXPECT_THROW(BindOption("nosuchoption", &number), FatalErrorThrown);
  EXPECT_THROW(BindOption("zoom", &text), FatalErrorThrown);
  EXPECT_THROW(BindOption("main", &number), FatalErrorThrown);
  EXPECT_FALSE(OptionBound("nosuchoption"));
}

// Which options the readers were given, for the start-up's decisions (the game definition,
// the search for a main WAD); a reset forgets them.
TEST(OptionTable, GivenOptionsAreKnownUntilReset) {
  // The option is given by its short name but asked for by its keyword, so both spellings have to
  // lead to the same row.
  ApplyTheseArguments({"-gd", "doom2"});
  EXPECT_TRUE(OptionGiven("gamedef"));
  EXPECT_FALSE(OptionGiven("main"));
  ApplyThisConfigFile("main = M.WAD\n");
  EXPECT_TRUE(OptionGiven("main"));
  EXPECT_FALSE(OptionGiven("gamedef")) << "the reset before the file forgot -gd";
  FreshSettings();
}

// Every key reaches its own setting: a row pointing at the wrong field is caught here.
TEST(OptionTable, EachKeyWritesItsSetting) {
  struct TextRow {
    const char* key;
    std::string* field;
  };
  // The helper resets the settings for each row, so a value that an earlier row wrote into a wrong
  // field cannot make a later row pass.
  const TextRow texts[] = {
      {"main", &wadSettings.main},
      {"config", &appSettings.config},
      {"bgi", &uiSettings.bgi},
      {"walltexture", &mapSettings.walltexture},
      {"lowertexture", &mapSettings.lowertexture},
      {"uppertexture", &mapSettings.uppertexture},
      {"floortexture", &mapSettings.floortexture},
      {"ceiltexture", &mapSettings.ceiltexture},
      {"doortrack", &mapSettings.doortrack},
      {"doortexture", &mapSettings.doortexture},
      {"gamedef", &wadSettings.gamedef},
  };
  for (const TextRow& row : texts) {
    ApplyThisConfigFile(std::string(row.key) + " = VALUE\n");
    EXPECT_EQ(*row.field, "VALUE") << row.key;
  }
  // Flags and plain numbers share this row type, as both are stored in an int16_t.
  struct NumberRow {
    const char* key;
    int16_t* field;
  };
  // The value 1 suits both kinds, being a valid "on" word for a flag and a valid number.
  const NumberRow numbers[] = {
      {"debug", &frameSettings.debug},           {"quiet", &frameSettings.quiet},
      {"quieter", &frameSettings.quieter},       {"expert", &uiSettings.expert},
      {"vertconf", &opsSettings.vertconf},       {"qisquit", &editorSettings.qisquit},
      {"swapbuttons", &editorSettings.swapbuttons}, {"zoom", &editorSettings.zoom},
      {"video", &uiSettings.video},              {"fakecursor", &uiSettings.fakecursor},
      {"cirruscursor", &uiSettings.cirruscursor}, {"color2", &gameDefSettings.color2},
      {"addselbox", &editorSettings.addselbox},  {"splitfactor", &saveSettings.splitfactor},
      {"squarecircles", &uiSettings.squarecircles}, {"floorheight", &mapSettings.floorheight},
      {"ceilheight", &mapSettings.ceilheight},   {"largescroll", &editorSettings.largescroll},
      {"thingangle", &editorSettings.thingangle},
  };
  for (const NumberRow& row : numbers) {
    ApplyThisConfigFile(std::string(row.key) + " = 1\n");
    EXPECT_EQ(*row.field, 1) << row.key;
  }
  // These settings start at 1, so writing 1 would pass even if the key reached another field; 0
  // shows that the write arrived.
  const NumberRow onByDefault[] = {{"infobar", &uiSettings.infobar},
                                   {"select0", &editorSettings.select0},
                                   {"reminder1", &appSettings.reminder1},
                                   {"bsp", &saveSettings.bsp}};
  for (const NumberRow& row : onByDefault) {
    ApplyThisConfigFile(std::string(row.key) + " = 0\n");
    EXPECT_EQ(*row.field, 0) << row.key;
  }
  FreshSettings();
}

}  // namespace
