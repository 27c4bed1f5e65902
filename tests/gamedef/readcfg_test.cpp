// The game definition reader: line reading, sections, categories, include lines, colours.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "gamedef/gamedef.h"
#include "tests/support/testsupport.h"
#include "tests/gamedef/gamedef_fixture.h"

namespace {

// Feeds definition text to the reader and checks what ends up in the global gameDef, from
// splitting a stream into lines up to whole files that include each other. The line and colour
// tests call one function directly; the rest write files into a temporary folder, read them by
// relative name and inspect gameDef. Since gameDef and the reader's current section and category
// outlive a call, tables that read once per row reset before each read. Text meant to be taken in
// full has to end in a line break, because the reader drops an unfinished last line.
class GameDefReader : public CleanGameDef {
 protected:
  // Writes `text` as a definition file in the temporary folder and reads it.
  void Read(const std::string& text, const std::string& name = "test.def") {
    WriteFileText(name, text);
    // The result is dropped here, so a test that cares whether the file was found calls
    // ReadGameDef itself.
    ReadGameDef(name);
  }
  // The relative names given to WriteFileText, mkdir and the reader depend on this folder. As a
  // member it outlasts TearDown, so the definition is reset before the folder object is destroyed.
  TempFolder folder;
};

// All lines ReadGameDefLine returns from `text`, each with the result that came with it.
std::vector<std::pair<std::string, bool>> LinesOf(const std::string& text, int limit) {
  FILE* file = tmpfile();
  fwrite(text.data(), 1, text.size(), file);
  // Writing left the position at the end of the stream; without going back, the first read would
  // find nothing.
  rewind(file);
  std::vector<std::pair<std::string, bool>> lines;
  std::string line;
  for (;;) {
    bool more = ReadGameDefLine(file, line, limit);
    // Stored before the result is tested, so the line that came with false is in the list too.
    // Text ending in a line break therefore yields one more entry than it has lines, an empty one
    // with false.
    lines.push_back({line, more});
    if (!more) break;
  }
  fclose(file);
  return lines;
}

using Lines = std::vector<std::pair<std::string, bool>>;

// A line holding only blanks counts as blank, and the carriage return of a DOS line ending is
// trimmed with the other trailing blanks.
TEST(ReadGameDefLine, SkipsBlankLinesIndentationAndTrailingBlanks) {
  EXPECT_EQ(LinesOf("  \n\t abc  \t\r\n\r\n\n def\n", 255),
            (Lines{{"abc", true}, {"def", true}, {"", false}}));
}

// False can come with text still in hand: "last" has no line break, so it is returned as the end
// of the file. Only the result is checked for it, not the text.
TEST(ReadGameDefLine, LastLineWithoutLineBreakEndsTheFile) {
  Lines lines = LinesOf("first\nlast", 255);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (std::pair<std::string, bool>{"first", true}));
  EXPECT_FALSE(lines[1].second);
}

// The limit counts characters of text: 300 letters at a limit of 255 give pieces of 255 and 45,
// both with true, and the line after them is unaffected.
TEST(ReadGameDefLine, LongLineIsCutAndItsRestReadAsTheNextLine) {
  Lines lines = LinesOf(std::string(300, 'a') + "\nb\n", 255);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (std::pair<std::string, bool>{std::string(255, 'a'), true}));
  EXPECT_EQ(lines[1], (std::pair<std::string, bool>{std::string(45, 'a'), true}));
  EXPECT_EQ(lines[2], (std::pair<std::string, bool>{"b", true}));
  EXPECT_FALSE(lines[3].second);
}

TEST(ParseColourName, NumbersAndNames) {
  // Names match whole and in any case, so GRAYISH is not GRAY. Numbers may have a leading blank or
  // sign and stop at the first other character, so "3x" gives 3. The value wraps to 16 bits: 65535
  // becomes -1, the same as an unknown word, and 65536 becomes 0. No range check happens at this
  // stage, as -3 shows.
  const struct {
    const char* word;
    int colour;
  } cases[] = {
      {"BLACK", 0},      {"white", 15},   {"LightRed", 12}, {"DARKERGRAY", 21},
      {"orange", 22},    {"7", 7},        {" 12", 12},      {"+4", 4},
      {"-3", -3},        {"3x", 3},       {"PINK", -1},     {"", -1},
      {"-", -1},         {"GRAYISH", -1}, {"65535", -1},    {"65536", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseColourName(c.word), c.colour) << c.word;
}

// Section names and the word "format" are matched in any case, and names may be parted by blanks,
// commas or tabs. A second format line adds to the list, whereas a second [wad] line replaces the
// first. A WAD line is one path, so its inner blank stays and only the outer ones go.
TEST_F(GameDefReader, LevelsFormatTexturesFlatsAndWad) {
  Read("[levels]\n"
       "E1M1, E1M2\tE1M3\n"
       "format E%1M%1\n"
       "FORMAT %1 %2\n"
       "[TEXTURES]\n"
       "TEXTURE1,TEXTURE2\n"
       "[ftextures]\n"
       "F FF\n"
       "[wad]\n"
       "first.wad\n"
       "  some dir/second.wad  \n");
  EXPECT_EQ(gameDef.levelNames, (StringList{"E1M1", "E1M2", "E1M3"}));
  EXPECT_EQ(gameDef.levelNameFormat, (StringList{"E%1M%1", "%1", "%2"}));
  EXPECT_EQ(gameDef.textureLumps, (StringList{"TEXTURE1", "TEXTURE2"}));
  EXPECT_EQ(gameDef.flatPrefixes, (StringList{"F", "FF"}));
  EXPECT_EQ(gameDef.mainWad, "some dir/second.wad");
}

// Nothing is stored until a section is open: the level name is dropped and the quoted line creates
// no thing category. A section line may be indented, in any case and followed by blanks, but not
// by other words.
TEST_F(GameDefReader, CommentsAndLinesBeforeTheFirstSectionAreIgnored) {
  Read("E9M9\n"
       "\"Monsters\"\n"
       "[levels]\n"
       "   # E1M5 indented comment\n"
       "#E1M6\n"
       "\t[Levels]   \r\n"
       "E1M1\r\n"
       "[levels] extra\n"
       "E1M2\n");
  // "[levels] extra" is no section line, so it is read as two more level names.
  EXPECT_EQ(gameDef.levelNames, (StringList{"E1M1", "[levels]", "extra", "E1M2"}));
  EXPECT_TRUE(gameDef.thingCategories.empty());
}

TEST_F(GameDefReader, ColorsLines) {
  // PINK is no colour, 40 and -1 lie outside the table, and RED has no value, so these four lines
  // must change nothing.
  Read("[colors]\n"
       "WHITE = 4\n"
       "yellow=231\n"
       "3, 117\n"
       "PINK = 9\n"
       "40 = 5\n"
       "-1 = 5\n"
       "RED\n"
       "BLUE = 70000\n");
  // Starts as all zeros, so the loop below also catches a rejected line that wrote to some entry.
  int16_t expected[kProgramColours] = {};
  expected[15] = 4;
  expected[14] = 231;
  expected[3] = 117;
  // The value is kept in 16 bits, so 70000 wraps to 4464 instead of being refused.
  expected[1] = static_cast<int16_t>(70000 - 65536);
  for (int colour = 0; colour < kProgramColours; ++colour) {
    EXPECT_EQ(gameDef.colorTable[colour], expected[colour]) << "colour " << colour;
  }
}

TEST_F(GameDefReader, ThingLines) {
  // Type and radius may be negative but not zero, and a type that is no number is refused as well.
  // Both colours must be known names or numbers within the table, and a name is required. An
  // unquoted name ends at a comma, so "Spectre, the invisible one" gives "Spectre"; if it begins
  // with an extra blank, the text up to the next tab is passed over.
  const struct {
    const char* line;
    bool taken;
    int type, colour, altColour, radius;
    const char* name;
  } cases[] = {
      {"3004 LIGHTRED RED 20 \"Former Human\"", true, 3004, 12, 4, 20, "Former Human"},
      {"9\tred\t4\t20\tFormer Sergeant", true, 9, 4, 4, 20, "Former Sergeant"},
      {"58,RED,RED,30,Spectre, the invisible one", true, 58, 4, 4, 30, "Spectre"},
      {"16 12 13 40    \"Cyberdemon\"", true, 16, 12, 13, 40, "Cyberdemon"},
      {"7 RED RED 128  \"Spider Mastermind\"", true, 7, 4, 4, 128, "Spider Mastermind"},
      {"8 RED RED 20  begins with a blank\tName", true, 8, 4, 4, 20, "Name"},
      {"-5 RED RED 20 \"Negative type\"", true, -5, 4, 4, 20, "Negative type"},
      {"2035 RED RED -10 \"Negative radius\"", true, 2035, 4, 4, -10, "Negative radius"},
      {"0 RED RED 20 \"Type zero\"", false, 0, 0, 0, 0, ""},
      {"X RED RED 20 \"Type not a number\"", false, 0, 0, 0, 0, ""},
      {"17 RED RED 0 \"Radius zero\"", false, 0, 0, 0, 0, ""},
      {"17 PINK RED 20 \"Unknown colour\"", false, 0, 0, 0, 0, ""},
      {"17 RED PINK 20 \"Unknown alternate colour\"", false, 0, 0, 0, 0, ""},
      {"17 23 RED 20 \"Colour number too high\"", false, 0, 0, 0, 0, ""},
      {"17 RED -2 20 \"Negative colour number\"", false, 0, 0, 0, 0, ""},
      {"17 RED RED", false, 0, 0, 0, 0, ""},
      {"17 RED RED 20", false, 0, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    // SetUp runs once for the whole table, not per row, so without this the things of earlier rows
    // could still be counted.
    ResetGameDef();
    // The category line is needed because a thing outside any category is dropped. It also means
    // one category exists even for a row whose thing is refused.
    Read(std::string("[things]\n\"Cat\"\n") + c.line + "\n");
    ASSERT_EQ(gameDef.thingCategories.size(), 1u);
    const auto& things = gameDef.thingCategories[0].things;
    ASSERT_EQ(things.size(), c.taken ? 1u : 0u) << c.line;
    if (!c.taken) continue;
    EXPECT_EQ(things[0].type, c.type) << c.line;
    EXPECT_EQ(things[0].colour, c.colour) << c.line;
    EXPECT_EQ(things[0].altColour, c.altColour) << c.line;
    EXPECT_EQ(things[0].radius, c.radius) << c.line;
    EXPECT_EQ(things[0].name, c.name) << c.line;
  }
}

TEST_F(GameDefReader, LineDefAndSectorTexts) {
  // The two sections split their texts differently. For linedefs a comma can end even a quoted
  // text: "Sh, ort" gives "Sh", and a long text after a tab stops at "Open", while one after
  // blanks keeps its commas. Sector texts keep commas whether quoted or parted by tabs. Type -1 is
  // refused in both, though -2 and 0 are taken for linedefs. The long text may be absent, but a
  // type with no text at all is refused.
  const struct {
    const char* section;
    const char* line;
    bool taken;
    int type;
    const char* shortText;
    const char* longText;
  } cases[] = {
      {"[linedefs]", "1 \"DR Door\" \"Open, wait, close\"", true, 1, "DR Door", "Open, wait, close"},
      {"[linedefs]", "1   \"DR Door\"    \"Open, wait\"", true, 1, "DR Door", "Open, wait"},
      {"[linedefs]", "1\tDR Door\tOpen, wait", true, 1, "DR Door", "Open"},
      {"[linedefs]", "1 \"DR Door\"\t\"Open, wait\"", true, 1, "DR Door", "Open"},
      {"[linedefs]", "1 \"Sh, ort\" \"x\"", true, 1, "Sh", "x"},
      {"[linedefs]", "0 \"Normal\" \"Nothing\"", true, 0, "Normal", "Nothing"},
      {"[linedefs]", "-2 \"Minus two\" \"Taken\"", true, -2, "Minus two", "Taken"},
      {"[linedefs]", "7 \"Only short\"", true, 7, "Only short", ""},
      {"[linedefs]", "-1 \"Minus one\" \"Ignored\"", false, 0, "", ""},
      {"[linedefs]", "7", false, 0, "", ""},
      {"[sectors]", "9 \"Secret, really\" \"Secret area, counted\"", true, 9, "Secret, really",
       "Secret area, counted"},
      {"[sectors]", "9\tSecret, really\tSecret area, counted", true, 9, "Secret, really",
       "Secret area, counted"},
      {"[sectors]", "4 \"A\",x\"B\"", true, 4, "A", "B"},
      {"[sectors]", "-1 \"Minus one\" \"Ignored\"", false, 0, "", ""},
  };
  for (const auto& c : cases) {
    ResetGameDef();
    Read(std::string(c.section) + "\n\"Cat\"\n" + c.line + "\n");
    bool lineDefs = std::string(c.section) == "[linedefs]";
    // LineDef and sector entries are copied into one shape so that the checks below serve both.
    std::vector<std::pair<int, std::pair<std::string, std::string>>> read;
    if (lineDefs) {
      ASSERT_EQ(gameDef.lineDefCategories.size(), 1u);
      for (const auto& def : gameDef.lineDefCategories[0].types) {
        read.push_back({def.type, {def.shortText, def.longText}});
      }
    } else {
      ASSERT_EQ(gameDef.sectorCategories.size(), 1u);
      for (const auto& def : gameDef.sectorCategories[0].types) {
        read.push_back({def.type, {def.shortText, def.longText}});
      }
    }
    // Has to stop the test on a mismatch, since the checks after it index the first entry.
    ASSERT_EQ(read.size(), c.taken ? 1u : 0u) << c.line;
    if (!c.taken) continue;
    EXPECT_EQ(read[0].first, c.type) << c.line;
    EXPECT_EQ(read[0].second.first, c.shortText) << c.line;
    EXPECT_EQ(read[0].second.second, c.longText) << c.line;
  }
}

// Categories keep the order of their first appearance, and a repeated name selects the old one,
// even after other sections came between. Each section needs a category of its own first: the
// linedef of type 5 is dropped although "Monsters" was open in [things]. An empty name in quotes
// is a category like any other.
TEST_F(GameDefReader, RepeatedCategoryAddsToTheExistingOne) {
  Read("[things]\n"
       "1 RED RED 16 \"Before any category\"\n"
       "\"Monsters\"\n"
       "3004 RED RED 20 \"Former Human\"\n"
       "\"Weapons\"\n"
       "2001 BROWN BROWN 20 \"Shotgun\"\n"
       "\"Monsters\"\n"
       "9 RED RED 20 \"Former Sergeant\"\n"
       "[linedefs]\n"
       "5 \"Before any category\" \"x\"\n"
       "\"Doors\"\n"
       "1 \"DR Door\" \"x\"\n"
       "\"Lifts\"\n"
       "10 \"W1 Lift\" \"x\"\n"
       "\"Doors\"\n"
       "2 \"W1 Door\" \"x\"\n"
       "[sectors]\n"
       "5 \"Before any category\" \"x\"\n"
       "\"Lights\"\n"
       "1 \"Blinks\" \"x\"\n"
       "[things]\n"
       "\"Weapons\"\n"
       "2002 BROWN BROWN 20 \"Chaingun\"\n"
       "[sectors]\n"
       "\"\"\n"
       "9 \"Secret\" \"x\"\n"
       "\"Lights\"\n"
       "2 \"Strobe\" \"x\"\n");
  const auto& things = gameDef.thingCategories;
  ASSERT_EQ(things.size(), 2u);
  EXPECT_EQ(things[0].name, "Monsters");
  ASSERT_EQ(things[0].things.size(), 2u);
  EXPECT_EQ(things[0].things[0].type, 3004);
  EXPECT_EQ(things[0].things[1].type, 9);
  EXPECT_EQ(things[1].name, "Weapons");
  ASSERT_EQ(things[1].things.size(), 2u);
  EXPECT_EQ(things[1].things[1].name, "Chaingun");

  const auto& lineDefs = gameDef.lineDefCategories;
  ASSERT_EQ(lineDefs.size(), 2u);
  ASSERT_EQ(lineDefs[0].types.size(), 2u);
  EXPECT_EQ(lineDefs[0].types[0].type, 1);
  EXPECT_EQ(lineDefs[0].types[1].type, 2);
  EXPECT_EQ(lineDefs[1].name, "Lifts");

  const auto& sectors = gameDef.sectorCategories;
  ASSERT_EQ(sectors.size(), 2u);
  EXPECT_EQ(sectors[0].name, "Lights");
  ASSERT_EQ(sectors[0].types.size(), 2u);
  EXPECT_EQ(sectors[0].types[1].shortText, "Strobe");
  EXPECT_EQ(sectors[1].name, "");
  ASSERT_EQ(sectors[1].types.size(), 1u);
}

// The false that comes with an unfinished line ends the reading before its text is used, so E1M2
// is lost.
TEST_F(GameDefReader, LastLineWithoutLineBreakIsIgnored) {
  Read("[levels]\nE1M1\nE1M2");
  EXPECT_EQ(gameDef.levelNames, (StringList{"E1M1"}));
}

// The first piece is 254 letters and the blank, which is then trimmed, so E1M1 starts the next
// piece whole. The 260 letters have no such luck and become two names, of 255 and 5.
TEST_F(GameDefReader, LongLineIsReadInPieces) {
  Read("[levels]\n" + std::string(254, 'X') + " E1M1\n" + std::string(260, 'Y') + "\n");
  EXPECT_EQ(gameDef.levelNames,
            (StringList{std::string(254, 'X'), "E1M1", std::string(255, 'Y'), "YYYYY"}));
}

// Type 9 lands in "Monsters", opened by the outer file, and type 2002 in "Weapons", opened by the
// inner one. The name "inner" has no folder, yet is found beside the including file; words after
// it are ignored.
TEST_F(GameDefReader, IncludeCarriesSectionAndCategoryBothWays) {
  mkdir("defs", 0755);
  WriteFileText("defs/inner",
                "9 RED RED 20 \"Read in the outer category\"\n"
                "[levels]\n"
                "MAP01\n"
                "[things]\n"
                "\"Weapons\"\n"
                "2001 BROWN BROWN 20 \"Shotgun\"\n");
  WriteFileText("defs/outer",
                "[things]\n"
                "\"Monsters\"\n"
                "  INCLUDE   inner  trailing words\n"
                "2002 BROWN BROWN 20 \"Chaingun\"\n");
  ReadGameDef("defs/outer");
  EXPECT_EQ(gameDef.levelNames, (StringList{"MAP01"}));
  ASSERT_EQ(gameDef.thingCategories.size(), 2u);
  ASSERT_EQ(gameDef.thingCategories[0].things.size(), 1u);
  EXPECT_EQ(gameDef.thingCategories[0].things[0].type, 9);
  ASSERT_EQ(gameDef.thingCategories[1].things.size(), 2u);
  EXPECT_EQ(gameDef.thingCategories[1].things[1].name, "Chaingun");
}

// Both folders hold a "part"; MAP01 shows that the one beside the including file is only the
// second choice.
TEST_F(GameDefReader, IncludeFindsTheCurrentFolderFirst) {
  mkdir("defs", 0755);
  WriteFileText("defs/outer", "[levels]\ninclude part\n");
  WriteFileText("defs/part", "E1M1\n");
  WriteFileText("part", "MAP01\n");
  ReadGameDef("defs/outer");
  EXPECT_EQ(gameDef.levelNames, (StringList{"MAP01"}));
}

// An include line without a name is passed over in the same way, and reading goes on with the line
// after it.
TEST_F(GameDefReader, MissingFilesAreSkippedSilently) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ReadGameDef("no such definition");
  Read("[levels]\nE1M1\ninclude no-such-file\ninclude\nE1M2\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(gameDef.levelNames, (StringList{"E1M1", "E1M2"}));
}

// The loop is caught through another file, a.def to b.def and back, and also when the file is
// spelled "./a.def", so comparing names as written would not be enough. Only the offending include
// is skipped: A2 after it is still read. The warning goes to standard output and quotes the name
// as the include line gives it.
TEST_F(GameDefReader, IncludeLoopIsBrokenWithAWarning) {
  WriteFileText("b.def", "B\ninclude a.def\n");
  testing::internal::CaptureStdout();
  Read("[levels]\nA\ninclude b.def\ninclude ./a.def\nA2\n", "a.def");
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(gameDef.levelNames, (StringList{"A", "B", "A2"}));
  EXPECT_NE(output.find("\"a.def\" includes itself"), std::string::npos) << output;
  EXPECT_NE(output.find("\"./a.def\" includes itself"), std::string::npos) << output;
}

// Depends on the installed definitions, not on files written here: the 32 names starting at MAP01
// come from there. Asking in capitals must still find the definition.
TEST_F(GameDefReader, DataDirectoryIsSearchedWhenTheNameIsNotAFileHere) {
  mkdir("doom2", 0755);  // a folder of that name must not hide the definition
  ReadGameDef("DOOM2");
  ASSERT_EQ(gameDef.levelNames.size(), 32u);
  EXPECT_EQ(gameDef.levelNames.front(), "MAP01");
  EXPECT_FALSE(gameDef.thingCategories.empty()) << "its include was found beside it";
}

// Only the sections asked for are read, through includes too; the next full read reads all.
TEST_F(GameDefReader, SectionsAskedForAloneAreRead) {
  WriteFileText("base.def", "[things]\n\"Monsters\"\n9 RED RED 20 \"Former Sergeant\"\n[engine]\nnodeformat auto\n");
  // The include comes before any section line, so base.def has to open its own sections. Its
  // [engine] part must arrive although its [things] part is filtered out.
  WriteFileText("game.def", "include base.def\n[levels]\nE1M1\n[colors]\nWHITE 4\n");
  ASSERT_TRUE(ReadGameDefSections("game.def", {"[levels]", "[engine]"}));
  EXPECT_EQ(gameDef.levelNames, (StringList{"E1M1"}));
  EXPECT_EQ(gameDef.engine.nodeFormat, "auto");
  EXPECT_TRUE(gameDef.thingCategories.empty());
  EXPECT_EQ(gameDef.colorTable[15], 0);
  ResetGameDef();
  ASSERT_TRUE(ReadGameDef("game.def"));
  EXPECT_EQ(gameDef.thingCategories.size(), 1u);
  EXPECT_EQ(gameDef.colorTable[15], 4);
}

// The result tells only that a file was found, not that it defined anything.
TEST_F(GameDefReader, ReadReportsWhetherAFileWasFound) {
  EXPECT_FALSE(ReadGameDef("no such definition"));
  WriteFileText("empty.def", "");
  EXPECT_TRUE(ReadGameDef("empty.def"));
}

// The installed definition replaces the one read; a file of that name here is not it.
TEST_F(GameDefReader, InstalledDefinitionReplacesTheOneRead) {
  // Three format entries are set first, so that leftovers would show beside the two of the
  // installed definition.
  Read("[levels]\nE1M1\nformat E%1M%1 %1 %2\n");
  WriteFileText("doom2", "[levels]\nLOCAL01\n");
  ASSERT_TRUE(ReadInstalledGameDef("doom2"));
  ASSERT_EQ(gameDef.levelNames.size(), 32u);
  EXPECT_EQ(gameDef.levelNames.front(), "MAP01");
  EXPECT_EQ(gameDef.levelNameFormat, (StringList{"MAP%2", "%1"}));

  ResetGameDef();
  Read("[levels]\nE1M1\n");
  EXPECT_FALSE(ReadInstalledGameDef("no such definition"));
  EXPECT_EQ(gameDef.levelNames, (StringList{"E1M1"})) << "kept when nothing replaces it";
}

TEST_F(GameDefReader, ResetEmptiesEverythingAndTheReaderState) {
  Read("[things]\n\"Monsters\"\n9 RED RED 20 \"Former Sergeant\"\n[colors]\nWHITE 4\n");
  ResetGameDef();
  EXPECT_TRUE(gameDef.thingCategories.empty());
  EXPECT_EQ(gameDef.colorTable[15], 0);
  // Had the section and category survived the reset, this thing would have been filed under
  // [things] again.
  Read("3004 RED RED 20 \"No section yet\"\n");
  EXPECT_TRUE(gameDef.thingCategories.empty());
}

}  // namespace
