// Saving a level: the 11-entry patch WAD, the rebuild question, derived entries copied byte
// for byte or rebuilt, the state after a save, and saves that fail or are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/settings.h"
#include "frame/settings.h"
#include "level/level.h"
#include "level/store.h"
#include "formats/save.h"
#include "ui/savescreen.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "tests/level/save_fixtures.h"
#include "ui/settings.h"
#include "wad/endian.h"
#include "wad/wad.h"

namespace {

constexpr const char* kDerived[] = {"SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"};
constexpr const char* kOutput = "E1M1.WAD";

struct SaveTest : LevelTest {
  LevelParts source;

  // Makes `level` E1M1 of the main WAD and loads it.
  void UseLevel(const LevelParts& level) {
    source = level;
    UseLevelAsMainWad(level);
  }

  // Saves to `name` with `script` as the keyboard's input.
  static SaveResult SaveLoud(const std::string& script = "", const std::string& name = kOutput) {
    HeadlessLoadScript(script);
    return SaveOnScreen(name);
  }
  // The same, swallowing what the reload of the file prints.
  static SaveResult Save(const std::string& script = "", const std::string& name = kOutput) {
    testing::internal::CaptureStdout();
    SaveResult result;
    try {
      result = SaveLoud(script, name);
    } catch (...) {
      testing::internal::GetCapturedStdout();
      throw;
    }
    testing::internal::GetCapturedStdout();
    return result;
  }

  void ExpectCopied(const Pwad& saved, const std::string& name, int part) const {
    EXPECT_EQ(EntryData(saved, name), source.parts[part]) << name << " is not a copy";
  }
};

// The editor's way to save over an open WAD file: its contents are copied to `backup` and
// the file's record reads from there, under its old name.
void ReadFromBackup(const std::string& name, const std::string& backup) {
  WadFile* wad = nullptr;
  for (const auto& open : wads.wadFiles) {
    if (open->fileName == name) wad = open.get();
  }
  ASSERT_NE(wad, nullptr) << name << " is not open";
  std::filesystem::copy_file(name, backup, std::filesystem::copy_options::overwrite_existing);
  wad->handle.reset(fopen(backup.c_str(), "rb"));
  ASSERT_NE(wad->handle, nullptr);
}

// Whether anything but `keep` is left in the current folder (an unfinished temporary file).
std::vector<std::string> FilesBesides(const std::vector<std::string>& keep) {
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (std::find(keep.begin(), keep.end(), name) == keep.end()) others.push_back(name);
  }
  return others;
}

}  // namespace

TEST_F(SaveTest, FileLayoutAndMarker) {
  UseLevel(MakeTwoRoomsWithOldNodes());
  ASSERT_TRUE(Save().saved);

  Pwad saved = ReadPwad(kOutput);
  EXPECT_EQ(saved.magic, "PWAD");
  ASSERT_EQ(saved.entryCount, 11);
  ASSERT_EQ(saved.entries.size(), 11u);
  EXPECT_EQ(saved.entries[0].name, std::string("E1M1\0\0\0\0", 8));
  EXPECT_EQ(saved.entries[0].offset, 12);
  EXPECT_EQ(saved.entries[0].size, 0);
  int32_t offset = 12;
  for (int part = 0; part < kLevelPartCount; ++part) {
    const PwadEntry& entry = saved.entries[part + 1];
    std::string name = kLevelPartNames[part];
    name.resize(8, '\0');
    EXPECT_EQ(entry.name, name);
    EXPECT_EQ(entry.offset, offset) << kLevelPartNames[part];
    offset += entry.size;
  }
  EXPECT_EQ(saved.directoryOffset, offset);
  EXPECT_EQ(saved.fileSize, offset + 11 * 16);
}

// With the map's shape unchanged, nothing is asked (an empty script would end the test
// through "input script ended") and everything derived is a copy.
TEST_F(SaveTest, UnchangedOrAttributesOnlyCopiesDerivedEntries) {
  for (bool attributesChanged : {false, true}) {
    SCOPED_TRACE(attributesChanged ? "attributes changed" : "unchanged");
    UseLevel(MakeTwoRoomsWithOldNodes());
    if (attributesChanged) {
      levelData.thingArray[1].angle = 90;
      levelData.sectorArray[1].lightLevel = 128;
      levelData.levelChanged = true;
    }
    SaveResult result = Save();
    ASSERT_TRUE(result.saved);
    EXPECT_FALSE(result.rebuilt);

    Pwad saved = ReadPwad(kOutput);
    ExpectCopied(saved, "VERTEXES", kVertexesPart);
    for (int part : {kSegsPart, kSSectorsPart, kNodesPart, kRejectPart, kBlockmapPart}) {
      ExpectCopied(saved, kLevelPartNames[part], part);
    }
    ExpectCopied(saved, "LINEDEFS", kLineDefsPart);
    ExpectCopied(saved, "SIDEDEFS", kSideDefsPart);
    if (attributesChanged) {
      Bytes things = EntryData(saved, "THINGS");
      ASSERT_EQ(things.size(), 20u);
      EXPECT_EQ(things[14], 90);  // the second Thing's angle, written from memory
      EXPECT_EQ(EntryData(saved, "SECTORS")[26 + 20], 128);
    } else {
      ExpectCopied(saved, "THINGS", kThingsPart);
      ExpectCopied(saved, "SECTORS", kSectorsPart);
    }
    EXPECT_FALSE(levelData.levelChanged);
    EXPECT_FALSE(levelData.mapChanged);
  }
}

// The rebuild runs when the map changed, `bsp` is on and either `expert` is on or the
// answer is Y or y; otherwise the derived entries are copied.
TEST_F(SaveTest, RebuildQuestion) {
  struct Case {
    const char* what;
    int bsp, expert;
    const char* script;
    bool rebuilt;
  } cases[] = {
      {"confirmed", 1, 0, "key y", true},
      {"confirmed in upper case", 1, 0, "key Y", true},
      {"declined", 1, 0, "key n", false},
      {"declined with Esc", 1, 0, "key Esc", false},
      {"expert: no question", 1, 1, "", true},
      {"bsp off: no question", 0, 0, "", false},
      {"bsp off, expert", 0, 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseLevel(MakeTwoRoomsWithOldNodes());
    saveSettings.bsp = static_cast<int16_t>(c.bsp);
    uiSettings.expert = static_cast<int16_t>(c.expert);
    levelData.levelChanged = levelData.mapChanged = true;

    SaveResult result = Save(c.script);
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(result.rebuilt, c.rebuilt);
    EXPECT_FALSE(BiosKeyWaiting()) << "the answer was not read";

    Pwad saved = ReadPwad(kOutput);
    // From memory: without the old split vertex (two convex rooms need no new one).
    EXPECT_EQ(EntryData(saved, "VERTEXES").size(), 6u * 4);
    if (c.rebuilt) {
      EXPECT_EQ(EntryData(saved, "REJECT"), Bytes(1, 0));
      EXPECT_NE(EntryData(saved, "SEGS"), source.parts[kSegsPart]);
      EXPECT_FALSE(levelData.mapChanged);
    } else {
      for (int part : {kSegsPart, kSSectorsPart, kNodesPart, kRejectPart, kBlockmapPart}) {
        ExpectCopied(saved, kLevelPartNames[part], part);
      }
      EXPECT_TRUE(levelData.mapChanged) << "the next save asks again";
    }
    EXPECT_FALSE(levelData.levelChanged);
    saveSettings.bsp = 1;
    uiSettings.expert = 0;
  }
}

TEST_F(SaveTest, SplitVerticesOnlyInTheFile) {
  UseLevel(MakeRoomWithPillar());
  uiSettings.expert = 1;
  levelData.mapChanged = true;
  std::vector<Vertex> before = levelData.vertexArray;

  SaveResult result = Save();
  ASSERT_TRUE(result.saved);
  ASSERT_GT(result.vertices, 8) << "the pillar's lines cut the outer walls";
  EXPECT_EQ(levelData.vertexArray.size(), before.size());
  EXPECT_EQ(EntryData(ReadPwad(kOutput), "VERTEXES").size(), static_cast<size_t>(result.vertices) * 4);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(levelData.vertexArray[i].x, before[i].x);
    EXPECT_EQ(levelData.vertexArray[i].y, before[i].y);
  }
}

TEST_F(SaveTest, ConvexRoomBeepsAndWritesNoNodes) {
  UseLevel(MakeConvexRoom());
  uiSettings.expert = 1;
  frameSettings.debug = 1;
  levelData.mapChanged = true;
  SaveResult result = Save();
  ASSERT_TRUE(result.saved);
  EXPECT_TRUE(result.noNode);
  EXPECT_EQ(HeadlessBeepCount(), 6);

  Pwad saved = ReadPwad(kOutput);
  EXPECT_TRUE(EntryData(saved, "NODES").empty());
  Bytes ssectors = EntryData(saved, "SSECTORS");
  ASSERT_EQ(ssectors.size(), 4u);
  EXPECT_EQ(ReadLE16(&ssectors[0]), 4) << "one sub-sector holding all four segs";
  std::string log = ReadFileText(kLogFileName);
  EXPECT_NE(log.find("\nError: CreateNodes failed!\n\n"), std::string::npos);
  EXPECT_NE(log.find(": Nodes created OK.\n"), std::string::npos);
  EXPECT_NE(log.find("\tNumber of SSectors: 1\n"), std::string::npos);
}

TEST_F(SaveTest, NoSectorsGivesEmptyReject) {
  UseLevel(MakeLevelWithoutSectors());
  uiSettings.expert = 1;
  levelData.mapChanged = true;
  ASSERT_TRUE(Save().saved);
  Pwad saved = ReadPwad(kOutput);
  ASSERT_EQ(saved.entries.size(), 11u);
  EXPECT_EQ(saved.entries[1 + kRejectPart].size, 0);
  EXPECT_GT(saved.entries[1 + kBlockmapPart].size, 0);
}

// After a save the master directory reads the level from the new file, and a patch WAD
// that no entry needs any more is closed.
TEST_F(SaveTest, SavedFileIsLoadedAsPatch) {
  WadBuilder main;
  AddLevel(main, "E1M1", MakeConvexRoom());
  main.Add("PLAYPAL", Bytes(768));
  UseAsMainWad(main);
  WadBuilder patch;
  AddLevel(patch, "E1M1", MakeTwoRoomsWithOldNodes());
  patch.WriteTo("OLD.WAD");
  testing::internal::CaptureStdout();
  LoadPatchWad("OLD.WAD");
  DropUnreferencedWads();
  testing::internal::GetCapturedStdout();
  Load("E1M1");
  ASSERT_EQ(wads.wadFiles.size(), 2u);

  ASSERT_TRUE(Save("", "NEW.WAD").saved);
  ASSERT_EQ(wads.wadFiles.size(), 2u) << "OLD.WAD is closed";
  EXPECT_EQ(wads.wadFiles[0]->fileName, "main.wad");
  EXPECT_EQ(wads.wadFiles[1]->fileName, "NEW.WAD");
  for (int i = 0; i <= kLevelPartCount; ++i) {
    EXPECT_EQ(wads.masterDir[levelData.levelEntry + i].wadFile->fileName, "NEW.WAD");
  }
}

// The second save reads the copied entries from the backup of the file the first one
// wrote, made as the editor makes it before saving over an open file.
TEST_F(SaveTest, SavingTwiceToTheSameName) {
  UseLevel(MakeRoomWithPillar());
  uiSettings.expert = 1;
  levelData.mapChanged = true;
  ASSERT_TRUE(Save().saved);
  Pwad first = ReadPwad(kOutput);

  levelData.thingArray[0].type = 2;
  levelData.levelChanged = true;
  ReadFromBackup(kOutput, "E1M1.BAK");
  SaveResult second = Save();
  ASSERT_TRUE(second.saved);
  EXPECT_FALSE(second.rebuilt);
  Pwad again = ReadPwad(kOutput);
  for (const char* name : {"VERTEXES", "SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"}) {
    EXPECT_EQ(EntryData(again, name), EntryData(first, name)) << name;
  }
  EXPECT_EQ(EntryData(again, "THINGS")[6], 2);
  EXPECT_EQ(wads.wadFiles.size(), 2u);
}

// Reading drops vertices that no LineDef uses and renumbers the rest. When such a vertex
// stood before used ones, a copy of VERTEXES would give the LineDefs other vertices, so it
// is written from memory and the rebuild is offered.
TEST_F(SaveTest, RenumberedVerticesAreNotCopied) {
  WadBuilder wad;
  AddSquareRoom(wad, "E1M1");
  UseAsMainWad(wad);
  Load("E1M1");
  // As if its derived entries were there: only the renumbering offers the rebuild.
  ClearChangeFlags(levelData);

  SaveResult result = Save("key n");
  ASSERT_TRUE(result.saved);
  EXPECT_FALSE(BiosKeyWaiting()) << "the rebuild was offered";
  EXPECT_EQ(EntryData(ReadPwad(kOutput), "VERTEXES"), VertexBytes({{0, 0}, {0, 128}, {128, 0}, {128, 128}}));
  EXPECT_TRUE(levelData.mapChanged) << "the copied nodes still need a rebuild";
}

// A level of the main WAD without derived entries: the parts it lacks are written empty,
// not taken from the next level, which has them all.
TEST_F(SaveTest, MissingPartsAreWrittenEmpty) {
  LevelParts level = MakeTwoRoomsWithOldNodes();
  WadBuilder wad;
  wad.Add("E1M1");
  for (int part : {kThingsPart, kLineDefsPart, kSideDefsPart, kVertexesPart, kSectorsPart}) {
    wad.Add(kLevelPartNames[part], level.parts[part]);
  }
  AddLevel(wad, "E1M2", MakeTwoRoomsWithOldNodes());
  UseAsMainWad(wad);
  Load("E1M1");
  EXPECT_TRUE(levelData.mapChanged) << "a level without derived entries needs the rebuild";
  ClearChangeFlags(levelData);  // the copies are what this test looks at
  SaveOptions options;
  options.reload = false;
  HeadlessLoadScript("");
  ASSERT_TRUE(SaveLevel(kOutput, options).saved);

  Pwad saved = ReadPwad(kOutput);
  ASSERT_EQ(saved.entries.size(), 11u);
  for (int part : {kSegsPart, kSSectorsPart, kNodesPart, kRejectPart, kBlockmapPart}) {
    EXPECT_EQ(saved.entries[1 + part].size, 0) << kLevelPartNames[part];
  }
  EXPECT_EQ(EntryData(saved, "VERTEXES"), level.parts[kVertexesPart]);
  EXPECT_EQ(EntryData(saved, "SECTORS"), level.parts[kSectorsPart]);
}

// The level's own derived entries are copied wherever they stand among its entries.
TEST_F(SaveTest, OwnPartsCopiedInAnyOrder) {
  LevelParts level = MakeTwoRoomsWithOldNodes();
  WadBuilder wad;
  wad.Add("E1M1");
  for (int part : {kBlockmapPart, kRejectPart, kThingsPart, kLineDefsPart, kSideDefsPart,
                   kVertexesPart, kSectorsPart, kNodesPart, kSSectorsPart, kSegsPart}) {
    wad.Add(kLevelPartNames[part], level.parts[part]);
  }
  UseAsMainWad(wad);
  Load("E1M1");
  SaveOptions options;
  options.reload = false;
  HeadlessLoadScript("");
  ASSERT_TRUE(SaveLevel(kOutput, options).saved);

  Pwad saved = ReadPwad(kOutput);
  for (int part : {kSegsPart, kSSectorsPart, kNodesPart, kRejectPart, kBlockmapPart}) {
    EXPECT_STREQ(saved.entries[1 + part].name.c_str(), kLevelPartNames[part].c_str());
    EXPECT_EQ(saved.entries[1 + part].data, level.parts[part]) << kLevelPartNames[part].c_str();
  }
}

// A file that cannot be created, and a copy that cannot be read, end the save and not the
// program: the result names the file and the reason, a notice shows them, the earlier file
// of that name stays as it was, no temporary file is left and the level keeps its flags
// and bounds.
TEST_F(SaveTest, AFailedSaveIsANoticeAndLeavesEveryFileAndTheLevel) {
  struct Case {
    const char* what;
    const char* name;
    bool unreadableCopy;
    const char* failure;
    const char* reason;
  } cases[] = {
      {"no folder", "no/such/folder/E1M1.WAD", false, "Unable to open file \"no/such/folder/E1M1.WAD\"",
       "No such file or directory"},
      {"unreadable copy", kOutput, true, "error reading from file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseLevel(MakeTwoRoomsWithOldNodes());
    WriteFileText(kOutput, "an earlier save");
    if (c.unreadableCopy) wads.masterDir[levelData.levelEntry + 1 + kSegsPart].size = 1 << 20;
    levelData.levelChanged = true;
    int16_t bounds[] = {-1, 1, -1, 1};
    SetBounds(levelData, bounds[0], bounds[1], bounds[2], bounds[3]);

    SaveResult result = Save("key Enter", c.name);
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_NE(result.refusal.find(std::string("writing \"") + c.name + "\" failed"), std::string::npos) << result.refusal;
    EXPECT_NE(result.refusal.find(c.reason), std::string::npos) << result.refusal;
    EXPECT_FALSE(BiosKeyWaiting()) << "the notice waited for a key";
    EXPECT_EQ(ReadFileText(kOutput), "an earlier save");
    EXPECT_EQ(FilesBesides({kOutput, "main.wad"}), std::vector<std::string>{});
    int16_t after[] = {levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY};
    EXPECT_TRUE(std::equal(std::begin(bounds), std::end(bounds), std::begin(after)));
    EXPECT_TRUE(levelData.levelChanged);
    EXPECT_FALSE(levelData.mapChanged);
    EXPECT_EQ(wads.masterDir[levelData.levelEntry].wadFile->fileName, "main.wad");
  }
}

// A level past a limit of the game's format is not saved: a notice says which limit, the
// earlier file and the level stay as they were, and the level is still marked as changed.
TEST_F(SaveTest, RefusedSaveLeavesFileAndLevel) {
  struct Case {
    const char* what;
    LevelParts level;
    const char* limit;
    const char* nodeformat;
  } cases[] = {
      {"segs", MakeLevelWithTooManySegs(), "32767 segs", ""},
      {"BLOCKMAP past the game's offsets", MakeLevelWithLongBlockmap(), "32767", "vanilla"},
      {"BLOCKMAP", MakeLevelTooWideForBlockmap(), "65535", "limitless"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    saveSettings.nodeformat = c.nodeformat;
    UseLevel(c.level);
    uiSettings.expert = 1;
    levelData.levelChanged = levelData.mapChanged = true;
    WriteFileText(kOutput, "an earlier save");
    size_t vertices = levelData.vertexArray.size();
    int16_t bounds[] = {levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY};

    SaveResult result = Save("key Enter");
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.refusal.find(c.limit), std::string::npos) << result.refusal;
    EXPECT_FALSE(BiosKeyWaiting()) << "the notice waited for a key";
    EXPECT_EQ(ReadFileText(kOutput), "an earlier save");
    EXPECT_EQ(FilesBesides({kOutput, "main.wad"}), std::vector<std::string>{});
    EXPECT_EQ(levelData.vertexArray.size(), vertices);
    int16_t after[] = {levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY};
    EXPECT_TRUE(std::equal(std::begin(bounds), std::end(bounds), std::begin(after)));
    EXPECT_TRUE(levelData.levelChanged);
    EXPECT_TRUE(levelData.mapChanged);
    EXPECT_EQ(wads.masterDir[levelData.levelEntry].wadFile->fileName, "main.wad");
  }
}

// A save over a WAD file that is being read, under any spelling of its name, is refused
// with a notice: the file and the level stay as they were.
TEST_F(SaveTest, SaveOverAnOpenWadIsRefused) {
  UseLevel(MakeTwoRoomsWithOldNodes());
  WadBuilder patch;
  patch.Add("DEMO1", Bytes(20, 7));
  patch.WriteTo("Patch.Wad");
  testing::internal::CaptureStdout();
  LoadPatchWad("Patch.Wad");
  testing::internal::GetCapturedStdout();
  std::filesystem::create_directory("Sub");
  std::filesystem::create_symlink("../Patch.Wad", "Sub/Link.wad");
  std::filesystem::create_hard_link("main.wad", "Other.wad");
  const Bytes mainBefore = ReadFileBytes("main.wad");
  const Bytes patchBefore = ReadFileBytes("Patch.Wad");
  const char* const names[] = {"main.wad", "MAIN.WAD", "./main.wad", "Patch.Wad", "PATCH.WAD",
                               ".\\patch.wad", "SUB\\LINK.WAD", "sub/link.wad", "OTHER.WAD"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    levelData.levelChanged = levelData.mapChanged = true;
    SaveResult result = Save("key Enter", name);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.refusal, "\"" + std::string(name) + "\" is one of the WAD files being read");
    EXPECT_FALSE(BiosKeyWaiting()) << "no notice waited for a key";
    EXPECT_TRUE(levelData.levelChanged);
    EXPECT_TRUE(levelData.mapChanged);
  }
  EXPECT_EQ(ReadFileBytes("main.wad"), mainBefore);
  EXPECT_EQ(ReadFileBytes("Patch.Wad"), patchBefore);
  EXPECT_TRUE(std::filesystem::is_symlink("Sub/Link.wad"));
  EXPECT_EQ(FilesBesides({"main.wad", "Patch.Wad", "Other.wad", "Sub"}), std::vector<std::string>{});
  EXPECT_EQ(wads.wadFiles.size(), 2u);

  // Another file beside them is saved as usual.
  EXPECT_TRUE(Save("key n", "sub/new.wad").saved);
  EXPECT_FALSE(ReadPwad("Sub/new.wad").entries.empty());
}

namespace {

// As a command that deletes Sector 0 of two rooms and makes a new one in its place leaves
// them: the old Sector 1 is Sector 0, the new one Sector 1.
void RenumberTwoRooms() {
  const Sector first = levelData.sectorArray[0];
  ASSERT_TRUE(RemoveSector(levelData, 0));
  ASSERT_GE(AppendSector(levelData, first), 0);
  for (int16_t n = 0; n < levelData.sideDefCount(); ++n) {
    SideDef side = levelData.sideDefArray[n];
    side.sector = static_cast<int16_t>(1 - side.sector);
    SetSideDef(levelData, n, side);
  }
}

}  // namespace

// Lists that start past word 32767 are shared; the level is saved with a logged warning.
// The REJECT of a rebuild as the setting reject asks: all zero, from the lines of sight, or
// the level's own kept while it fits its Sectors; not once a Sector was removed and another
// added (the count fits, the numbers no longer do), nor after undo took such a change back.
TEST_F(SaveTest, RejectModesOfARebuild) {
  struct Case {
    const char* mode;
    bool oldRejectFits;
    int renumbering;  // 0 none, 1 a Sector removed and one added, 2 and then taken back
    bool kept;
  } cases[] = {{"zero", true, 0, false}, {"build", true, 0, false}, {"keep", true, 0, true},
               {"keep", false, 0, false}, {"keep", true, 1, false}, {"keep", true, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.oldRejectFits ? "" : ", old REJECT too short") +
                 (c.renumbering > 0 ? ", Sectors renumbered" : ""));
    LevelParts level = MakeTwoRoomsWithOldNodes();
    if (!c.oldRejectFits) level.parts[kRejectPart].clear();
    UseLevel(level);
    if (c.renumbering > 0) {
      const LevelData loaded = levelData;
      RenumberTwoRooms();
      if (c.renumbering == 2) {
        // Saved, so the level's entries number the Sectors as they are; then undone.
        levelData.mapChanged = true;
        ASSERT_TRUE(Save("", "RENUM.WAD").saved);
        CopyRecords(levelData, loaded);
      }
    }
    uiSettings.expert = 1;
    saveSettings.reject = c.mode;
    levelData.mapChanged = true;
    Bytes expected(1, 0);  // two Sectors
    if (std::string(c.mode) == "build") expected = BuildSightReject(levelData).bytes;
    if (c.kept) expected = source.parts[kRejectPart];
    SaveResult result = Save();
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(result.rejectKept, c.kept);
    EXPECT_EQ(EntryData(ReadPwad(kOutput), "REJECT"), expected);
  }
}

// A rescue of a changed map copies the level's REJECT while its Sectors keep their numbers,
// and writes it empty once they may not, so that a save from the rescue cannot keep it.
TEST_F(SaveTest, ARescueOfRenumberedSectorsPassesNoRejectOn) {
  for (const bool renumbered : {false, true}) {
    SCOPED_TRACE(renumbered ? "renumbered" : "numbers kept");
    const LevelParts level = MakeTwoRoomsWithOldNodes();
    UseLevel(level);
    if (renumbered) RenumberTwoRooms();
    levelData.mapChanged = true;
    SaveOptions rescue;
    rescue.reload = false;
    rescue.rebuild = false;
    rescue.emptyStaleDerived = true;
    testing::internal::CaptureStdout();
    const SaveResult result = SaveLevel("rescue.wad", rescue);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(result.saved);
    const Pwad copy = ReadPwad("rescue.wad");
    EXPECT_TRUE(EntryData(copy, "SEGS").empty());
    EXPECT_EQ(EntryData(copy, "REJECT"), renumbered ? Bytes() : level.parts[kRejectPart]);
  }
}

TEST_F(SaveTest, LongBlockmapSavedWithWarning) {
  saveSettings.nodeformat = "limitless";
  UseLevel(MakeLevelWithLongBlockmap());
  uiSettings.expert = 1;
  frameSettings.debug = 1;
  levelData.mapChanged = true;
  SaveResult result = Save();
  ASSERT_TRUE(result.saved);
  EXPECT_TRUE(result.blockmapShared);
  EXPECT_TRUE(result.needsRaisedLimits);
  EXPECT_NE(ReadFileText(kLogFileName).find("engine without the original limits"), std::string::npos);
}

// The rebuild screen after a save: the three panels with full bars and white titles, the
// counters on the left, and the pointer shown again.
TEST_F(SaveTest, RebuildScreenShowsFullBars) {
  UseLevel(MakeRoomWithPillar());
  uiSettings.video = 0;  // 16 colours: the program colours are the pixel values
  testing::internal::CaptureStdout();
  EnterGraphicsMode();
  testing::internal::GetCapturedStdout();
  StartMouse();
  PointerOn();
  levelData.mapChanged = true;

  ASSERT_TRUE(Save("key y").rebuilt);
  auto count = [](int x1, int y1, int x2, int y2, int colour) {
    int found = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) found += GfxGetPixel(x, y) == colour ? 1 : 0;
    }
    return found;
  };
  const int right = screen.screenRight;
  for (int top : {0, 80, 160}) {
    SCOPED_TRACE(top);
    int barTop = top + 28;
    EXPECT_EQ(count(226, barTop + 1, right - 11, barTop + 19, LIGHTGREEN), (right - 11 - 226 + 1) * 19) << "bar full";
    EXPECT_GT(count(225, top + 10, right - 1, top + 17, WHITE), 100) << "title";
    EXPECT_EQ(GfxGetPixel(220, top + 2), DARKGRAY) << "raised panel";
  }
  for (int y : {8, 38, 68, 78}) EXPECT_GT(count(10, y, 200, y + 7, BLACK), 50) << "counter at " << y;
  EXPECT_TRUE(screen.pointerShown);
  EXPECT_TRUE(screen.mousePresent);
  LeaveGraphicsMode();
}

namespace {

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A level of recognisable bytes, part by part, for the files a save writes into.
void AddMarkedLevel(WadBuilder& wad, const std::string& name) {
  wad.Add(name);
  for (const std::string& part : kLevelPartNames) wad.Add(part, TextBytes(part + " of " + name));
}

}  // namespace

// Saving E1M1 into a patch WAD that holds other entries writes all of them again in their
// order, byte for byte, with E1M1's eleven entries in the place of the old ones, or after the
// last level of its kind, or at the end; the level's entries are those a file of its own
// gets; of two E1M1 the last is replaced. A patch WAD of E1M1 alone is written as that file.
TEST_F(SaveTest, SavingIntoAPwadKeepsEveryOtherEntryInItsOrder) {
  const std::vector<std::string> level = {"E1M1", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                          "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};
  struct Case {
    const char* what;
    std::vector<std::string> before;  // level names (marked with their parts) and other entries
    size_t levelAt;                   // where the saved level's marker ends up
    int levels, others;
  } cases[] = {
      {"replaced in place", {"D_E1M1", "E1M1", "E1M2", "DEMO1"}, 1, 2, 2},
      {"added after the last of its kind", {"MAP01", "E1M2", "E1M3", "MAP02", "CREDITS"}, 33, 5, 1},
      {"added at the end", {"CREDITS", "DEMO1"}, 2, 1, 2},
      {"only other levels of the other kind", {"MAP01"}, 11, 2, 0},
      // The merge and the engines read the last of two markers of a name: that one is saved.
      {"the last of two replaced", {"E1M1", "E1M2", "E1M1", "DEMO1"}, 22, 3, 1},
  };
  UseLevel(MakeTwoRoomsWithOldNodes());
  ASSERT_TRUE(Save("", "ALONE.WAD").saved);
  const Pwad alone = ReadPwad("ALONE.WAD");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseLevel(MakeTwoRoomsWithOldNodes());
    WadBuilder into;
    for (const std::string& name : c.before) {
      if (name.rfind("E1M", 0) == 0 || name.rfind("MAP", 0) == 0) {
        AddMarkedLevel(into, name);
      } else {
        into.Add(name, TextBytes("the entry " + name));
      }
    }
    into.WriteTo(kOutput);
    const Pwad before = ReadPwad(kOutput);

    SaveResult result = Save();
    ASSERT_TRUE(result.saved) << result.refusal;
    EXPECT_TRUE(result.intoOthers);
    EXPECT_EQ(result.levelsInFile, c.levels);
    EXPECT_EQ(result.otherEntries, c.others);
    const Pwad after = ReadPwad(kOutput);
    EXPECT_EQ(after.directoryOffset + 16 * int64_t(after.entryCount), after.fileSize);
    // The others in their order, byte for byte, around the level's eleven entries.
    std::vector<PwadEntry> others;
    size_t lastLevel = before.entries.size();
    for (size_t i = 0; i < before.entries.size(); ++i) {
      if (before.entries[i].name.c_str() == std::string("E1M1")) lastLevel = i;
    }
    const bool hadLevel = lastLevel < before.entries.size();
    for (size_t i = 0; i < before.entries.size(); ++i) {
      if (i == lastLevel) {
        i += 10;
        continue;
      }
      others.push_back(before.entries[i]);
    }
    ASSERT_EQ(after.entries.size(), others.size() + 11) << hadLevel;
    for (size_t i = 0, k = 0; i < after.entries.size(); ++i) {
      if (i >= c.levelAt && i < c.levelAt + 11) {
        EXPECT_EQ(after.entries[i].name.c_str(), level[i - c.levelAt]) << i;
        EXPECT_EQ(after.entries[i].data, alone.entries[i - c.levelAt].data) << after.entries[i].name;
        continue;
      }
      EXPECT_EQ(after.entries[i].name, others[k].name) << i;
      EXPECT_EQ(after.entries[i].data, others[k].data) << others[k].name;
      ++k;
    }
    EXPECT_EQ(FilesBesides({kOutput, "ALONE.WAD", "main.wad"}), std::vector<std::string>{});
  }

  // E1M1 alone, or nothing at all: the file is written as a file of its own.
  for (bool empty : {false, true}) {
    UseLevel(MakeTwoRoomsWithOldNodes());
    WadBuilder only;
    if (!empty) AddMarkedLevel(only, "E1M1");
    only.WriteTo(kOutput);
    SaveResult result = Save();
    ASSERT_TRUE(result.saved);
    EXPECT_FALSE(result.intoOthers);
    EXPECT_EQ(ReadFileBytes(kOutput), ReadFileBytes("ALONE.WAD")) << empty;
  }
}

// Entries that share their data in the file share it after the save as well.
TEST_F(SaveTest, EntriesSharingTheirDataStillShareIt) {
  UseLevel(MakeTwoRoomsWithOldNodes());
  WadBuilder into;
  into.Add("DEMO1", TextBytes("one demo for two names"));
  AddMarkedLevel(into, "E1M2");
  into.WriteTo(kOutput);
  // DEMO2 points at DEMO1's bytes.
  Bytes file = ReadFileBytes(kOutput);
  int32_t count = ReadLE32(&file[4]), directory = ReadLE32(&file[8]);
  Bytes record(file.begin() + directory, file.begin() + directory + 16);
  memcpy(&record[8], "DEMO2\0\0\0", 8);
  file.insert(file.begin() + directory + 16 * count, record.begin(), record.end());
  WriteLE32(&file[4], count + 1);
  WriteFileBytes(kOutput, file);

  ASSERT_TRUE(Save().saved);
  const Pwad after = ReadPwad(kOutput);
  ASSERT_STREQ(after.entries.back().name.c_str(), "DEMO2");
  EXPECT_EQ(after.entries.back().data, TextBytes("one demo for two names"));
  EXPECT_EQ(after.entries.back().offset, after.entries.front().offset) << "one copy of the bytes";
}

// A patch WAD whose directory does not fit the file, and a main WAD, are never rewritten:
// the save is refused with a notice naming the file, and no file changes.
TEST_F(SaveTest, ADamagedPwadOrAMainWadIsNeverRewritten) {
  WadBuilder sound;
  sound.Add("E1M2");
  sound.Add("THINGS", Bytes(10));
  sound.Add("DEMO1", TextBytes("a demo"));
  const Bytes good = sound.Build();
  struct Case {
    const char* what;
    Bytes file;
    const char* why;
  } cases[] = {
      {"directory past the end", good, "is damaged"},
      {"an entry past the end", good, "is damaged"},
      {"a main WAD", good, "is a main WAD"},
  };
  WriteLE32(&cases[0].file[8], int32_t(good.size()));
  WriteLE32(&cases[1].file[good.size() - 16], int32_t(good.size()) - 2);
  memcpy(cases[2].file.data(), "IWAD", 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseLevel(MakeTwoRoomsWithOldNodes());
    levelData.levelChanged = true;
    WriteFileBytes(kOutput, c.file);
    SaveResult result = Save("key Enter");
    EXPECT_FALSE(result.saved);
    EXPECT_FALSE(result.failed);
    EXPECT_NE(result.refusal.find(c.why), std::string::npos) << result.refusal;
    EXPECT_NE(result.refusal.find(kOutput), std::string::npos) << result.refusal;
    EXPECT_EQ(ReadFileBytes(kOutput), c.file);
    EXPECT_EQ(FilesBesides({kOutput, "main.wad"}), std::vector<std::string>{});
    EXPECT_TRUE(levelData.levelChanged);
  }
}
