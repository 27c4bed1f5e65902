// Opening WAD files and merging patch WADs into the master directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "tests/wad/wadfixtures.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

using Lines = std::vector<std::string>;

// The tests write small WADs to the current folder, load a main WAD, merge patches into it, and
// compare the printed messages and the global `wads` with what the merge rules demand. Most
// positions refer to the fixture's main WAD: PLAYPAL at 0, MAP01 at 1 with parts at 2 to 11, MAP02
// at 12 with parts at 13 to 22, PNAMES at 23. A patch replaces entries in place and appends new
// ones from 24 on, so those positions hold after a merge. Data ending in "m" came from the main
// WAD, in "p" from a patch.
std::string LoadMainCapturing(const std::string& name) {
  testing::internal::CaptureStdout();
  LoadMainWad(name);
  return testing::internal::GetCapturedStdout();
}

// Only for loads that return normally: a fatal error thrown from LoadPatchWad would leave the
// capture open, and the next capture would then fail. Fatal cases go through FatalMessageOf, which
// ends its capture after catching.
std::string LoadPatchCapturing(const std::string& name) {
  testing::internal::CaptureStdout();
  LoadPatchWad(name);
  return testing::internal::GetCapturedStdout();
}

// Main WAD, MAP02 replaced by a patch holding its marker and THINGS only.
WadBuilder MakePatchWithMarkerAndThings(const std::string& level) {
  WadBuilder patch;
  // The text has the same form as AddLevel's with tag "p", so EntryText tells a patched part from
  // the main WAD's.
  patch.Add(level).Add("THINGS", TextBytes(level + "THINGSp"));
  return patch;
}

// Builds just the 12 header bytes: four characters of `magic`, then the two numbers in
// little-endian order. This lets a case claim counts and offsets that match no real directory.
Bytes HeaderOnly(const char* magic, int32_t count, int32_t directoryOffset) {
  Bytes bytes(magic, magic + 4);
  PutLE32(bytes, count);
  PutLE32(bytes, directoryOffset);
  return bytes;
}

}  // namespace

TEST_F(WadTest, MainWadFillsMasterDirectoryInFileOrder) {
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  EXPECT_EQ(LoadMainCapturing("MAIN.WAD"), "Loading main WAD file: MAIN.WAD...\n");
  ASSERT_EQ(wads.wadFiles.size(), 1u);
  // PLAYPAL, two levels of one marker and ten parts each, and PNAMES: 1 + 2 * 11 + 1 = 24.
  ASSERT_EQ(wads.masterDir.size(), 24u);
  EXPECT_EQ(DescribeMasterDir()[0], "PLAYPAL MAIN.WAD 7");
  EXPECT_EQ(DescribeMasterDir()[1], "MAP01 MAIN.WAD 0");
  EXPECT_EQ(DescribeMasterDir()[23], "PNAMES MAIN.WAD 6");
  EXPECT_EQ(EntryText(13), "MAP02THINGSm");
  EXPECT_EQ(wads.wadFiles[0]->entryCount, 24);
  EXPECT_EQ(std::string(wads.wadFiles[0]->magic, 4), "IWAD");
}

TEST_F(WadTest, DosStyleNameOpensExistingFile) {
  ASSERT_EQ(mkdir("sub", 0755), 0);
  MakeMainWadWithTwoLevels().WriteTo("sub/main.wad");
  LoadMainCapturing("SUB\\MAIN.WAD");
  ASSERT_EQ(wads.wadFiles.size(), 1u);
  // The file is found as sub/main.wad, but the name stays as it was asked for.
  EXPECT_EQ(wads.wadFiles[0]->fileName, "SUB\\MAIN.WAD");
  EXPECT_EQ(EntryText(0), "palette");
}

TEST_F(WadTest, BadFilesAreFatalWithClearMessage) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool asPatch;
    const char* message;
  };
  WadBuilder patch;
  patch.Add("DEMO1", TextBytes("x"));
  // At 16 bytes this is longer than a header, so the refusal has to come from the identification
  // and not from the length.
  Bytes garbage = TextBytes("JUNKJUNKJUNKJUNK");
  Bytes hugeCount = HeaderOnly("PWAD", 0x7fffffff, 12);
  // One 16-byte record at this offset would end at 0x80000000, one more than a signed 32-bit
  // number can hold, so an end computed in 32 bits would overflow instead of exceeding the file
  // size.
  Bytes farDirectory = HeaderOnly("PWAD", 1, 0x7ffffff0);
  farDirectory.resize(40);
  // With no records to read, only the offset itself can give this file away.
  Bytes negativeOffset = HeaderOnly("IWAD", 0, -4);
  Bytes cutDirectory = patch.Build();
  cutDirectory.resize(cutDirectory.size() - 1);
  const Case cases[] = {
      {"main WAD that is a PWAD", patch.Build(), false, "\"X.WAD\" is not the main WAD file"},
      {"patch WAD that is an IWAD", MakeMainWadWithTwoLevels().Build(), true,
       "\"X.WAD\" is not a patch WAD file"},
      {"unknown identification", garbage, false, "\"X.WAD\" is not a valid WAD file"},
      {"empty file", Bytes(), true, "\"X.WAD\" is not a valid WAD file"},
      {"header cut short", TextBytes("PWAD\1\0"), true, "\"X.WAD\" is not a valid WAD file"},
      {"negative record count", HeaderOnly("PWAD", -1, 12), true,
       "\"X.WAD\" is not a valid WAD file"},
      {"huge record count", hugeCount, true, "\"X.WAD\" is not a valid WAD file"},
      {"directory past the end", farDirectory, true, "\"X.WAD\" is not a valid WAD file"},
      {"negative directory offset", negativeOffset, false, "\"X.WAD\" is not a valid WAD file"},
      {"directory cut short", cutDirectory, true, "\"X.WAD\" is not a valid WAD file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from empty lists, so the checks below see only what this load left behind.
    CloseAllWads();
    WriteFileBytes("X.WAD", c.bytes);
    std::string message = FatalMessageOf([&] {
      if (c.asPatch) {
        LoadPatchWad("X.WAD");
      } else {
        LoadMainWad("X.WAD");
      }
    });
    EXPECT_EQ(message, c.message);
    // A refused file must not stay in the list of open files, nor leave entries that point to it.
    EXPECT_TRUE(wads.wadFiles.empty());
    EXPECT_TRUE(wads.masterDir.empty());
  }
}

// A missing main WAD is fatal, while a missing patch WAD only gives a warning.
TEST_F(WadTest, MissingMainWadCannotBeOpened) {
  EXPECT_EQ(FatalMessageOf([] { LoadMainWad("NONE.WAD"); }), "error opening \"NONE.WAD\"");
  EXPECT_TRUE(wads.wadFiles.empty());
}

TEST_F(WadTest, MissingPatchWadIsSkippedWithWarning) {
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  LoadMainCapturing("MAIN.WAD");
  // A folder can exist under the name of a patch, and it has to be treated like a missing file.
  ASSERT_EQ(mkdir("FOLDER.WAD", 0755), 0);
  EXPECT_EQ(LoadPatchCapturing("NONE.WAD"),
            "Warning: patch WAD file \"NONE.WAD\" doesn't exist.  Ignored.\n");
  EXPECT_EQ(LoadPatchCapturing("FOLDER.WAD"),
            "Warning: patch WAD file \"FOLDER.WAD\" doesn't exist.  Ignored.\n");
  EXPECT_EQ(wads.wadFiles.size(), 1u);
  EXPECT_EQ(wads.masterDir.size(), 24u);
}

TEST_F(WadTest, PatchAddsAndUpdatesEntriesWithMessagesAndLog) {
  // The log file is checked below, and its messages depend on this setting.
  frameSettings.debug = 1;
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  LoadMainCapturing("MAIN.WAD");
  WadBuilder patch;
  patch.Add("PNAMES", TextBytes("newnames")).Add("DEMO1", TextBytes("demo"));
  AddLevel(patch, "MAP02", "p");
  // This record follows the ten parts of MAP02, so it is looked up by name. The lookup respects
  // case and finds no "things", so the entry is added.
  patch.Add("things", TextBytes("lower"));
  patch.WriteTo("P.WAD");

  EXPECT_EQ(LoadPatchCapturing("P.WAD"),
            "Loading patch WAD file: P.WAD...\n"
            "   [Updating entry PNAMES]\n"
            "   [Adding new entry DEMO1]\n"
            "   [Updating level MAP02]\n"
            "   [Adding new entry things]\n");
  // The log takes the level update along with the name of its file, but not the messages about
  // single entries.
  EXPECT_EQ(ReadFileText(kLogFileName),
            "Loading patch WAD file: P.WAD...\n"
            "   [Updating level MAP02] from P.WAD\n");
  Lines described = DescribeMasterDir();
  // Only DEMO1 and "things" are new, so 24 entries become 26; the other patch records replace
  // entries where they stand.
  ASSERT_EQ(described.size(), 26u);
  EXPECT_EQ(described[2], "THINGS MAIN.WAD 12") << "MAP01 keeps its parts";
  EXPECT_EQ(described[12], "MAP02 P.WAD 0");
  EXPECT_EQ(EntryText(13), "MAP02THINGSp") << "the parts after the marker, not the first THINGS";
  EXPECT_EQ(EntryText(22), "MAP02BLOCKMAPp");
  EXPECT_EQ(EntryText(23), "newnames");
  EXPECT_EQ(described[24], "DEMO1 P.WAD 4");
  EXPECT_EQ(described[25], "things P.WAD 5") << "names are case-sensitive";
}

// A patch may stop partway through a level. THINGS at 13 is replaced, and LINEDEFS at 14, for
// which the patch has no record, keeps the main WAD's data.
TEST_F(WadTest, LevelWithFewerPartsKeepsTheRest) {
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  LoadMainCapturing("MAIN.WAD");
  MakePatchWithMarkerAndThings("MAP02").WriteTo("P.WAD");
  LoadPatchCapturing("P.WAD");
  EXPECT_EQ(EntryText(13), "MAP02THINGSp");
  EXPECT_EQ(EntryText(14), "MAP02LINEDEFSm");
  EXPECT_EQ(EntryText(2), "MAP01THINGSm");
}

// A level takes at most ten records after its marker. The eleventh is an ordinary entry again, and
// the search from the start meets MAP01's THINGS at 2 before MAP02's at 13.
TEST_F(WadTest, RecordAfterTenPartsIsLookedUpFromTheHead) {
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  LoadMainCapturing("MAIN.WAD");
  WadBuilder patch;
  AddLevel(patch, "MAP02", "p");
  patch.Add("THINGS", TextBytes("eleventh"));
  patch.WriteTo("P.WAD");
  std::string output = LoadPatchCapturing("P.WAD");
  EXPECT_NE(output.find("   [Updating level MAP02]\n   [Updating entry THINGS]\n"),
            std::string::npos);
  EXPECT_EQ(EntryText(2), "eleventh");
  EXPECT_EQ(EntryText(13), "MAP02THINGSp");
}

// After a known marker, each patch record must have the name of the master entry at the same
// distance from the marker. With THINGS, LINEDEFS, VERTEXES the third record meets SIDEDEFS in the
// main WAD, so the error names VERTEXES.
TEST_F(WadTest, LevelPartsOutOfOrderAreFatalNamingTheRecord) {
  struct Case {
    const char* what;
    Lines parts;
    const char* badRecord;
  };
  const Case cases[] = {
      {"two parts swapped", {"THINGS", "SIDEDEFS", "LINEDEFS"}, "SIDEDEFS"},
      {"a part missing in the middle", {"THINGS", "LINEDEFS", "VERTEXES"}, "VERTEXES"},
      {"level at the end of the directory", {"THINGS"}, "THINGS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAllWads();
    WadBuilder main = MakeMainWadWithTwoLevels();
    // MAP03 becomes the last entry of the main WAD, so the patch's THINGS has no master entry to
    // be matched with.
    if (std::string(c.what) == "level at the end of the directory") main.Add("MAP03");
    main.WriteTo("MAIN.WAD");
    LoadMainCapturing("MAIN.WAD");
    // MAP03 has to be a level name before the patch is merged, or its marker would be handled as
    // an ordinary entry.
    gameDef.levelNames = {"MAP01", "MAP02", "MAP03"};
    WadBuilder patch;
    patch.Add(std::string(c.what) == "level at the end of the directory" ? "MAP03" : "MAP01");
    for (const std::string& part : c.parts) patch.Add(part, TextBytes("p"));
    patch.WriteTo("P.WAD");
    EXPECT_EQ(FatalMessageOf([] { LoadPatchWad("P.WAD"); }),
              std::string("\\P.WAD\" is not an understandable PWAD file (error with ") +
                  c.badRecord + ")");
  }
}

// With no MAP03 in the master directory there is no run of parts to replace. The marker goes to
// the end and the records after it are merged singly, which puts THINGS at 2, in MAP01.
TEST_F(WadTest, NewLevelMarkerIsAppendedAndItsPartsMergedByName) {
  gameDef.levelNames = {"MAP01", "MAP02", "MAP03"};
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  LoadMainCapturing("MAIN.WAD");
  WadBuilder patch;
  AddLevel(patch, "MAP03", "p");
  patch.WriteTo("P.WAD");
  std::string output = LoadPatchCapturing("P.WAD");
  EXPECT_NE(output.find("   [Adding new entry MAP03]\n   [Updating entry THINGS]\n"),
            std::string::npos);
  // The 24 entries of the main WAD plus the marker; the parts all found an entry to update.
  ASSERT_EQ(wads.masterDir.size(), 25u);
  EXPECT_EQ(DescribeMasterDir()[24], "MAP03 P.WAD 0");
  EXPECT_EQ(EntryText(2), "MAP03THINGSp") << "each part updates the first entry of its name";
}

// A patch stays open as long as a master entry refers to it. B.WAD replaces both entries that
// A.WAD supplied, so the second drop closes A.WAD and keeps B.WAD.
TEST_F(WadTest, FullyReplacedPatchIsClosedAndLogged) {
  frameSettings.debug = 1;
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  LoadMainCapturing("MAIN.WAD");
  MakePatchWithMarkerAndThings("MAP01").WriteTo("A.WAD");
  MakePatchWithMarkerAndThings("MAP01").WriteTo("B.WAD");
  LoadPatchCapturing("A.WAD");
  DropUnreferencedWads();
  // A.WAD still supplies MAP01 and its THINGS here, so the first drop must not close it.
  ASSERT_EQ(wads.wadFiles.size(), 2u);
  LoadPatchCapturing("B.WAD");
  DropUnreferencedWads();
  ASSERT_EQ(wads.wadFiles.size(), 2u);
  EXPECT_EQ(wads.wadFiles[0]->fileName, "MAIN.WAD");
  EXPECT_EQ(wads.wadFiles[1]->fileName, "B.WAD");
  std::string log = ReadFileText(kLogFileName);
  EXPECT_NE(log.find("closing wad file A.WAD\n"), std::string::npos);
  EXPECT_EQ(log.find("closing wad file B.WAD"), std::string::npos);
}

TEST_F(WadTest, EmptyPatchMergesNothingAndIsClosed) {
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  LoadMainCapturing("MAIN.WAD");
  WadBuilder().WriteTo("EMPTY.WAD");
  EXPECT_EQ(LoadPatchCapturing("EMPTY.WAD"), "Loading patch WAD file: EMPTY.WAD...\n");
  // Merging leaves the file open even though no entry refers to it; closing is left to
  // DropUnreferencedWads.
  EXPECT_EQ(wads.wadFiles.size(), 2u);
  DropUnreferencedWads();
  EXPECT_EQ(wads.wadFiles.size(), 1u);
  EXPECT_EQ(wads.masterDir.size(), 24u);
}

TEST_F(WadTest, SamePatchTwiceUpdatesAndStaysOpenOnce) {
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  LoadMainCapturing("MAIN.WAD");
  WadBuilder patch;
  patch.Add("DEMO1", TextBytes("demo"));
  AddLevel(patch, "MAP01", "p");
  patch.WriteTo("P.WAD");
  LoadPatchCapturing("P.WAD");
  WadFile* first = wads.wadFiles.back().get();
  // DEMO1 was new on the first load and sits at 24 now, so the second load updates it and the
  // directory stays at 25 entries.
  EXPECT_EQ(LoadPatchCapturing("P.WAD"),
            "Loading patch WAD file: P.WAD...\n"
            "   [Updating entry DEMO1]\n"
            "   [Updating level MAP01]\n");
  DropUnreferencedWads();
  ASSERT_EQ(wads.wadFiles.size(), 2u);
  // The same object is used again, so entries that pointed to it after the first load still point
  // to an open file.
  EXPECT_EQ(wads.wadFiles[1].get(), first);
  EXPECT_EQ(wads.masterDir.size(), 25u);
  EXPECT_EQ(EntryText(24), "demo");
}

// The file grows from one record to two between the calls. The second attach must return the same
// object with its count, records and size renewed, or later reads would use the old directory.
TEST_F(WadTest, ReattachedFileIsReadAfresh) {
  WadBuilder patch;
  patch.Add("DEMO1", TextBytes("demo"));
  patch.WriteTo("P.WAD");
  WadFile* wad = AttachWadFile("P.WAD");
  patch.Add("DEMO2", TextBytes("second"));
  patch.WriteTo("P.WAD");
  EXPECT_EQ(AttachWadFile("P.WAD"), wad);
  EXPECT_EQ(wads.wadFiles.size(), 1u);
  ASSERT_EQ(wad->entryCount, 2);
  EXPECT_EQ(EntryNameText(wad->records[1].name), "DEMO2");
  EXPECT_EQ(wad->fileSize, static_cast<int64_t>(patch.Build().size()));
}

TEST_F(WadTest, CloseAllWadsEmptiesBothLists) {
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  LoadMainCapturing("MAIN.WAD");
  // Puts PNAMES in the cache first, so the check after closing shows that cached data isn't handed
  // out any more.
  ASSERT_NE(GetCachedEntry("PNAMES"), nullptr);
  CloseAllWads();
  EXPECT_TRUE(wads.wadFiles.empty());
  EXPECT_TRUE(wads.masterDir.empty());
  EXPECT_EQ(GetCachedEntry("PNAMES"), nullptr);
  // Closing again with both lists empty must work too, since SetUp and TearDown call this whatever
  // a test has left.
  CloseAllWads();
}

// The search includes its start position and stops at the end. A start past the end, or kNoEntry
// itself, gives kNoEntry, so the result of a failed search can be passed on as the next start.
TEST_F(WadTest, FindEntryFromStartAndIsLevelName) {
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  LoadMainCapturing("MAIN.WAD");
  EXPECT_EQ(FindEntry(0, "THINGS"), 2);
  EXPECT_EQ(FindEntry(12, "THINGS"), 13);
  EXPECT_EQ(FindEntry(14, "THINGS"), kNoEntry);
  EXPECT_EQ(FindEntry(0, "things"), kNoEntry);
  EXPECT_EQ(FindEntry(0, "PNAMESXY"), kNoEntry);
  EXPECT_EQ(FindEntry(100, "THINGS"), kNoEntry);
  EXPECT_EQ(FindEntry(kNoEntry, "THINGS"), kNoEntry);
  EXPECT_TRUE(IsLevelName("MAP01"));
  // The whole name has to match: one character less, one more or another case is no level.
  EXPECT_FALSE(IsLevelName("MAP0"));
  EXPECT_FALSE(IsLevelName("map01"));
  EXPECT_FALSE(IsLevelName("MAP011"));
}

TEST(EntryNames, EightCharacterNamesNeedNoTerminator) {
  // Each name sits in an 8-byte field followed by bytes that must never be read as part of it.
  struct Field {
    char name[8];
    char after[8];
  };
  Field field;
  memset(field.after, 'Z', sizeof field.after);
  // Eleven characters are cut to eight, which fill the field and leave no room for a zero byte.
  SetEntryName(field.name, "LONGNAMEXYZ");
  EXPECT_EQ(std::string(field.name, 8), "LONGNAME");
  EXPECT_EQ(EntryNameText(field.name), "LONGNAME");
  EXPECT_TRUE(EntryNameEquals(field.name, "LONGNAME"));
  EXPECT_TRUE(EntryNameEquals(field.name, "LONGNAMEQ")) << "at most 8 characters compared";
  // The first seven characters agree, but the eighth is compared as well.
  EXPECT_FALSE(EntryNameEquals(field.name, "LONGNAM"));
  // A shorter name must clear the rest of the field, or "NGNAME" from the name before would remain
  // behind "AB".
  SetEntryName(field.name, "AB");
  EXPECT_EQ(std::string(field.name, 8), std::string("AB\0\0\0\0\0\0", 8));
  EXPECT_EQ(EntryNameText(field.name), "AB");
  EXPECT_FALSE(EntryNameEquals(field.name, "ab"));
  EXPECT_EQ(std::string(field.after, 8), "ZZZZZZZZ");
}
