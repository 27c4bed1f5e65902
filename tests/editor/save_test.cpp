// Saving from the editor on WADs built in code: the proposed name, the main WAD refused under
// any spelling, the backup copy of an open patch WAD (other levels of it stay readable, a
// backup still read is never overwritten), refused and failed saves that change no file,
// Save As with its rebinding, and the whole-file copy's errors.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "editor/savelevel.h"
#include "formats/doom.h"
#include "formats/load.h"
#include "formats/settings.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/store.h"
#include "platform/platform.h"
#include "tests/editor/loop_fixture.h"
#include "ui/settings.h"
#include "wad/settings.h"
#include "wad/wad.h"

namespace {

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The name fields of a record: the first 8 characters, NUL-padded.
void SetName(char field[8], const char* name) {
  for (size_t i = 0; i < 8; ++i) field[i] = i < strlen(name) ? name[i] : '\0';
}

// A square room (0,0)-(128,128) with one Thing at (thingX, 64); the five derived entries
// hold texts naming the level and `tag`, so a test can tell which file supplied them.
std::vector<Bytes> RoomParts(const std::string& level, const std::string& tag, int thingX) {
  std::vector<Bytes> parts(kLevelPartNames.size());
  parts[kThingsPart] = WriteRecords(std::vector<Thing>{{static_cast<int16_t>(thingX), 64, 90, 1, 7}});
  const int16_t corners[4][2] = {{0, 0}, {0, 128}, {128, 128}, {128, 0}};
  std::vector<LineDef> lineDefs;
  std::vector<SideDef> sideDefs(4);
  std::vector<Vertex> vertices;
  for (int16_t i = 0; i < 4; ++i) {
    lineDefs.push_back({i, static_cast<int16_t>((i + 1) % 4), 1, 0, 0, i, -1});
    SetName(sideDefs[i].upperTexture, "-");
    SetName(sideDefs[i].lowerTexture, "-");
    SetName(sideDefs[i].normalTexture, "STARTAN3");
    vertices.push_back({corners[i][0], corners[i][1]});
  }
  parts[kLineDefsPart] = WriteRecords(lineDefs);
  parts[kSideDefsPart] = WriteRecords(sideDefs);
  parts[kVertexesPart] = WriteRecords(vertices);
  Sector sector{0, 128, {}, {}, 160, 0, 0};
  SetName(sector.floorTexture, "FLOOR4_8");
  SetName(sector.ceilingTexture, "CEIL3_5");
  parts[kSectorsPart] = WriteRecords(std::vector<Sector>{sector});
  for (int part : {4, 5, 6, 8, 9}) parts[part] = Text(kLevelPartNames[part] + " of " + level + " " + tag);
  return parts;
}

// One LineDef from (-32000,-32000) to (32000,32000): the BLOCKMAP a rebuild makes passes
// the format's limit, so the save is refused.
std::vector<Bytes> TooWideParts(const std::string& level, const std::string& tag) {
  std::vector<Bytes> parts = RoomParts(level, tag, 0);
  parts[kLineDefsPart] = WriteRecords(std::vector<LineDef>{{0, 1, 1, 0, 0, 0, -1}});
  parts[kSideDefsPart].resize(kRecordBytes<SideDef>);  // the first SideDef alone
  parts[kVertexesPart] = WriteRecords(std::vector<Vertex>{{-32000, -32000}, {32000, 32000}});
  return parts;
}

// Adds the level's marker, which has no data, and then its parts in order. `names` lets a test put
// a wrong name at one position while the data there stays the same; it needs at least as many
// names as there are parts.
void AddParts(WadBuilder& wad, const std::string& level, const std::vector<Bytes>& parts,
              const std::vector<std::string>& names = kLevelPartNames) {
  wad.Add(level);
  for (size_t i = 0; i < parts.size(); ++i) wad.Add(names[i], parts[i]);
}

// The entries of a patch WAD file: names and data, in directory order.
struct FileEntry {
  std::string name;
  Bytes data;
};
std::vector<FileEntry> ReadEntries(const std::string& path) {
  Bytes file = ReadFileBytes(path);
  std::vector<FileEntry> entries;
  // Anything shorter than the 12-byte header yields no entries, so the tests assert the count
  // before they index the result.
  if (file.size() < 12) return entries;
  auto le32 = [&](size_t at) {
    // The highest byte is widened to uint32_t before the shift, because as an int a value of 128
    // or more would be shifted into the sign bit.
    return int32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24);
  };
  // The header holds the entry count at byte 4 and the directory's offset at byte 8. Each
  // directory record is 16 bytes: offset, size, and a name of 8 bytes.
  int32_t count = le32(4), directory = le32(8);
  for (int32_t i = 0; i < count; ++i) {
    size_t at = size_t(directory) + 16 * size_t(i);
    if (at + 16 > file.size()) break;
    FileEntry entry;
    // A name shorter than 8 bytes is padded with zeros and one of exactly 8, such as SSECTORS, has
    // no terminator. Taking 8 bytes and then cutting at the first zero handles both.
    entry.name = std::string(reinterpret_cast<const char*>(&file[at + 8]), 8).c_str();
    int32_t offset = le32(at), size = le32(at + 4);
    // An entry whose range leaves the file is still listed, with empty data, so the count and the
    // order remain those of the directory.
    if (offset >= 0 && size >= 0 && size_t(offset) + size_t(size) <= file.size()) {
      entry.data.assign(file.begin() + offset, file.begin() + offset + size);
    }
    entries.push_back(entry);
  }
  return entries;
}

// Returns the first entry of that name. A missing entry and an empty one both give empty bytes, so
// tests that expect emptiness also check the number of entries.
Bytes EntryOf(const std::vector<FileEntry>& entries, const std::string& name) {
  for (const FileEntry& entry : entries) {
    if (entry.name == name) return entry.data;
  }
  return {};
}

// What the master directory's entry reads now.
Bytes MasterData(DirIndex index) {
  // Reads through the entry's open WAD record rather than by file name, so it sees what the editor
  // would read after a save has pointed the record at a backup or an entry at another file.
  const DirEntry& entry = wads.masterDir.at(size_t(index));
  Bytes data(size_t(entry.size));
  SeekInWad(entry.wadFile, entry.offset);
  if (!data.empty()) ReadFromWad(entry.wadFile, data.data(), entry.size);
  return data;
}

// The data of a level's part as the master directory reads it.
Bytes MasterPart(const std::string& level, int part) {
  // The ten parts follow the marker directly: part 4, SEGS, of a level with its marker at 20 is
  // entry 25.
  DirIndex marker = FindEntry(0, level.c_str());
  // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
  EXPECT_NE(marker, kNoEntry) << level;
  return MasterData(marker + 1 + part);
}

std::vector<std::string> FilesInFolder() {
  std::vector<std::string> names;
  DIR* folder = opendir(".");
  while (dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(folder);
  // readdir gives no defined order. Sorting by bytes puts upper case first, which is why the
  // expected lists have TWO.WAD before main.wad.
  std::sort(names.begin(), names.end());
  return names;
}

// Tells which file the level's marker comes from; the parts may read another file. The reference
// belongs to the WAD record, so it must not be kept across a save that may close that record.
const std::string& FileNameOf(const std::string& level) {
  return wads.masterDir.at(size_t(FindEntry(0, level.c_str()))).wadFile->fileName;
}

// What the loading of patch WADs prints is swallowed, also when a fatal error ends the step.
struct QuietStdout {
  // googletest allows one capture of stdout at a time, so two of these objects must not be alive
  // together. Load and Run each keep theirs in a scope of its own.
  QuietStdout() { testing::internal::CaptureStdout(); }
  ~QuietStdout() {
    // The capture has to be ended even if the text is then dropped. The text is printed again when
    // the test has failed or an exception is passing through, since it may explain the trouble.
    std::string printed = testing::internal::GetCapturedStdout();
    if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0) printf("%s", printed.c_str());
  }
};

struct SaveTest : EditorLoopTest {
  TempFolder folder;

  void SetUp() override {
    EditorLoopTest::SetUp();
    wadSettings.main = "MAIN.WAD";
    WadBuilder main;
    main.magic = "IWAD";
    main.Add("PLAYPAL", Bytes(768, 1));
    AddParts(main, "MAP01", RoomParts("MAP01", "main", 32));
    AddParts(main, "MAP02", RoomParts("MAP02", "main", 48));
    main.WriteTo("main.wad");
  }
  void TearDown() override {
    CloseAllWads();
    EditorLoopTest::TearDown();
  }

  // Loads the main WAD first and the patches in the given order, so that a patch's level takes the
  // place of the main WAD's. Records that no directory entry uses are then closed, so a patch
  // stays open only if something still reads it.
  static void Load(const std::vector<std::string>& patches) {
    QuietStdout quiet;
    LoadMainWad("main.wad");
    for (const std::string& patch : patches) LoadPatchWad(patch);
    DropUnreferencedWads();
  }
  // The name must be set before LoadLevel, which takes no argument. Clearing the flags afterwards
  // means that any change a test sees was made by the test or by the save.
  static void Edit(const std::string& level) {
    FreeLevel();
    currentLevelName = level;
    LoadLevel();
    ClearChangeFlags(levelData);
  }
  // Moves the Thing, as an edit does.
  static void MoveThing(int x) {
    // Only the level is marked as changed, not the map: a moved Thing leaves the LineDefs alone,
    // so a save copies the derived entries instead of asking for a rebuild. That is why tests can
    // look for their texts in the saved file.
    Thing thing = levelData.thingArray.at(0);
    thing.x = int16_t(x);
    SetThing(levelData, 0, thing);
    MarkLevelChanged(levelData);
  }
  // Runs a save with the keys of `script`; a "key Z" after them shows they were all used.
  template <typename Save>
  static bool Run(Save save, const std::string& script) {
    // `save` reads its answers from this queue. If it stops early, the check below finds a
    // leftover key; if it reads too much, the Z is gone.
    Script(script + "key Z\n");
    bool saved;
    {
      // The capture ends with this block, before the key check, so that a failure reported there
      // reaches the real stdout.
      QuietStdout quiet;
      saved = save();
    }
    // A BIOS key code has the scan code in the high byte and the character in the low one: 0x2c is
    // the Z key, 0x5a is 'Z'.
    EXPECT_EQ(BiosReadKey(), 0x2c5a) << "every key of the script was read, and no more";
    return saved;
  }
  // The x of Thing 0, the first two bytes of THINGS, low byte first: 0x68 0x00 gives 104. An empty
  // entry makes at() throw instead of reading past the end.
  static int16_t ThingX(const Bytes& things) { return int16_t(things.at(0) | things.at(1) << 8); }
};

// ---- Names -------------------------------------------------------------------------------

TEST(BackupName, ComesFromTheExtensionOfTheFileNameItself) {
  struct Case {
    const char* name;
    const char* extension;
    const char* backup;
  };
  // Only a dot after the last slash or backslash starts an extension, so the dots in my.maps and
  // MAPS.OLD stay. Of several dots the last one counts, and a name that ends in a dot does not get
  // a second one.
  const Case cases[] = {
      {"MYLEVEL.WAD", ".BAK", "MYLEVEL.BAK"},
      {"LEVEL", ".BAK", "LEVEL.BAK"},
      {"my.maps/LEVEL", ".BAK", "my.maps/LEVEL.BAK"},
      {"C:\\MAPS.OLD\\LEVEL", ".BAK", "C:\\MAPS.OLD\\LEVEL.BAK"},
      {"C:\\MAPS.OLD\\LEVEL.WAD", ".BAK", "C:\\MAPS.OLD\\LEVEL.BAK"},
      {"two.parts.wad", ".BAK", "two.parts.BAK"},
      {"LEVEL.", ".BAK", "LEVEL.BAK"},
      {"TWO.WAD", ".BA1", "TWO.BA1"},
  };
  for (const Case& c : cases) EXPECT_EQ(BackupNameOf(c.name, c.extension), c.backup) << c.name;
}

// The proposal depends on the file the level's marker reads: a patch WAD is offered under its own
// name, while a level of the main WAD, or one without a marker, gets the level's name with .WAD.
TEST_F(SaveTest, ProposesTheLevelsPatchWadOrANameFromTheLevel) {
  WadBuilder patch;
  AddParts(patch, "MAP02", RoomParts("MAP02", "mylevel", 8));
  patch.WriteTo("mylevel.wad");
  Load({"mylevel.wad"});
  Edit("MAP01");
  EXPECT_EQ(ProposedSaveName(), "MAP01.WAD") << "a level of the main WAD";
  Edit("MAP02");
  EXPECT_EQ(ProposedSaveName(), "mylevel.wad") << "a level of a patch WAD";
  SetLevelEntry(levelData, kNoEntry);
  currentLevelName = "MAP05";
  EXPECT_EQ(ProposedSaveName(), "MAP05.WAD") << "a level made with CREATE";
}

TEST_F(SaveTest, TheMainWadIsRefusedUnderAnySpelling) {
  Load({});
  Edit("MAP01");
  MoveThing(40);
  // The link is lower case on disk and is typed as LINK.WAD below, so the refusal has to ignore
  // case and also see through the link.
  ASSERT_EQ(symlink("main.wad", "link.wad"), 0);
  std::vector<std::string> before = FilesInFolder();
  Bytes mainBytes = ReadFileBytes("main.wad");
  // Each answer names the main WAD: by the setting in lower case, by its path, through a
  // link; the question comes back each time until Esc.
  SaveBackup backup;
  Script("text \"main.wad\"\nkey Enter\ntext \"./MAIN.WAD\"\nkey Enter\ntext \"LINK.WAD\"\nkey Enter\n"
         "key Esc\nkey Z\n");
  EXPECT_EQ(AskSaveName(backup), "");
  EXPECT_EQ(BiosReadKey(), 0x2c5a);
  // No answer was accepted, so no backup may have been prepared either.
  EXPECT_EQ(backup.wad, nullptr);
  EXPECT_EQ(FilesInFolder(), before);
  EXPECT_EQ(ReadFileBytes("main.wad"), mainBytes);
  EXPECT_TRUE(levelData.levelChanged);
}

// ---- Saving over an open patch WAD -------------------------------------------------------

// Saving into the open patch WAD of two levels and a music entry: the file keeps every other
// entry byte for byte in its place, the master directory reads them from the new file, and
// the backup of the file before is made anew at each save, since nothing reads it any more.
TEST_F(SaveTest, SavingTwiceIntoAnOpenPwadOfTwoLevelsKeepsEveryOtherEntry) {
  WadBuilder two;
  two.Add("D_RUNNIN", Text("music before the levels"));
  AddParts(two, "MAP01", RoomParts("MAP01", "two", 16));
  AddParts(two, "MAP02", RoomParts("MAP02", "two", 24));
  two.Add("CREDITS", Text("after them"));
  two.WriteTo("TWO.WAD");
  const Bytes original = ReadFileBytes("TWO.WAD");
  const std::vector<FileEntry> before = ReadEntries("TWO.WAD");
  const std::vector<Bytes> map02 = RoomParts("MAP02", "two", 24);
  Load({"TWO.WAD"});
  Edit("MAP01");

  MoveThing(100);
  ASSERT_TRUE(Run(SaveCurrentLevel, "key Enter\n")) << "the proposal TWO.WAD";
  EXPECT_STREQ(SaveNotice(), "Saved MAP01 into TWO.WAD (2 levels, 2 other entries)");
  EXPECT_EQ(ReadFileBytes("TWO.BAK"), original) << "the backup is a copy of the old file";
  std::vector<FileEntry> first = ReadEntries("TWO.WAD");
  ASSERT_EQ(first.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(first[i].name, before[i].name) << i;
    if (i < 2 || i > 11) { EXPECT_EQ(first[i].data, before[i].data) << before[i].name << " byte for byte"; }
  }
  EXPECT_EQ(ThingX(first[2].data), 100);
  EXPECT_EQ(first[6].data, Text("SEGS of MAP01 two")) << "copied from the backup";
  // Every entry of the old file now reads the new one, which shows the same bytes.
  EXPECT_EQ(FileNameOf("MAP02"), "TWO.WAD");
  EXPECT_EQ(FileNameOf("D_RUNNIN"), "TWO.WAD");
  EXPECT_EQ(FileNameOf("CREDITS"), "TWO.WAD");
  for (int part = 0; part < 10; ++part) EXPECT_EQ(MasterPart("MAP02", part), map02[size_t(part)]) << part;
  EXPECT_EQ(MasterData(FindEntry(0, "CREDITS")), Text("after them"));
  EXPECT_EQ(FileNameOf("MAP01"), "TWO.WAD");
  EXPECT_EQ(ThingX(MasterPart("MAP01", kThingsPart)), 100);
  EXPECT_FALSE(levelData.levelChanged);

  const Bytes firstBytes = ReadFileBytes("TWO.WAD");
  MoveThing(104);
  ASSERT_TRUE(Run(SaveCurrentLevel, "key Enter\n"));
  EXPECT_EQ(ReadFileBytes("TWO.BAK"), firstBytes) << "no level reads the first backup: it is made anew";
  std::vector<FileEntry> second = ReadEntries("TWO.WAD");
  ASSERT_EQ(second.size(), before.size());
  EXPECT_EQ(ThingX(second[2].data), 104);
  EXPECT_EQ(second[6].data, Text("SEGS of MAP01 two"));
  for (int part = 0; part < 10; ++part) EXPECT_EQ(MasterPart("MAP02", part), map02[size_t(part)]) << part;

  std::vector<std::string> open;
  for (const auto& wad : wads.wadFiles) open.push_back(wad->fileName);
  EXPECT_EQ(open, (std::vector<std::string>{"main.wad", "TWO.WAD"})) << "the backups' records were closed";
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"TWO.BAK", "TWO.WAD", "main.wad"}))
      << "no temporary file is left";
}

TEST_F(SaveTest, ABackupNoLevelReadsAnyMoreIsMadeAgain) {
  // A patch WAD without an extension, holding only the level edited: after the first save
  // nothing reads the backup, so the second save backs up the first one's file under the
  // same name.
  WadBuilder level;
  AddParts(level, "MAP01", RoomParts("MAP01", "level", 16));
  level.WriteTo("LEVEL");
  const Bytes original = ReadFileBytes("LEVEL");
  Load({"LEVEL"});
  Edit("MAP01");
  MoveThing(100);
  ASSERT_TRUE(Run(SaveCurrentLevel, "key Enter\n")) << "the proposal LEVEL";
  EXPECT_EQ(ReadFileBytes("LEVEL.BAK"), original);
  const Bytes first = ReadFileBytes("LEVEL");
  EXPECT_EQ(ThingX(EntryOf(ReadEntries("LEVEL"), "THINGS")), 100);
  MoveThing(104);
  ASSERT_TRUE(Run(SaveCurrentLevel, "key Enter\n"));
  // The second save replaces the first backup, so the original bytes are gone by now and LEVEL.BAK
  // holds the version with the Thing at 100.
  EXPECT_EQ(ReadFileBytes("LEVEL.BAK"), first);
  EXPECT_EQ(ThingX(EntryOf(ReadEntries("LEVEL"), "THINGS")), 104);
  EXPECT_EQ(EntryOf(ReadEntries("LEVEL"), "SEGS"), Text("SEGS of MAP01 level"));
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"LEVEL", "LEVEL.BAK", "main.wad"}));
  EXPECT_EQ(wads.wadFiles.size(), 2u) << "the backups' records were closed with their last entry";
}

TEST_F(SaveTest, WhenEveryBackupNameIsStillReadTheSaveIsCancelled) {
  WadBuilder two;
  AddParts(two, "MAP01", RoomParts("MAP01", "two", 16));
  two.WriteTo("TWO.WAD");
  std::vector<std::string> patches = {"TWO.WAD"};
  for (const char* extension : {".BAK", ".BA1", ".BA2", ".BA3", ".BA4", ".BA5", ".BA6", ".BA7", ".BA8", ".BA9"}) {
    std::string name = std::string("TWO") + extension;
    WadBuilder held;
    // The last letter of the extension makes the names differ: LUMPK, LUMP1 and so on to LUMP9. If
    // two files shared a name, the later would replace the earlier, and Load would close the file
    // left without entries.
    held.Add(std::string("LUMP") + extension[3], Text(name));  // an entry no other file has
    held.WriteTo(name);
    patches.push_back(name);
  }
  Load(patches);
  // The main WAD, TWO.WAD and the ten files that occupy the backup names. A smaller number would
  // mean that a backup name is free and the test proves nothing.
  ASSERT_EQ(wads.wadFiles.size(), 12u);
  Edit("MAP01");
  MoveThing(100);
  const Bytes original = ReadFileBytes("TWO.WAD");
  std::vector<std::string> before = FilesInFolder();
  EXPECT_FALSE(Run(SaveCurrentLevel, "key Enter\nkey Esc\n")) << "the notice took Esc";
  EXPECT_EQ(ReadFileBytes("TWO.WAD"), original);
  EXPECT_EQ(ReadFileText("TWO.BAK").find("PWAD"), 0u);
  EXPECT_EQ(FilesInFolder(), before);
  EXPECT_EQ(FileNameOf("MAP01"), "TWO.WAD");
}

TEST_F(SaveTest, ARefusedSaveLeavesEveryFileAsItWas) {
  WadBuilder two;
  AddParts(two, "MAP01", TooWideParts("MAP01", "two"));
  AddParts(two, "MAP02", RoomParts("MAP02", "two", 24));
  two.WriteTo("TWO.WAD");
  WriteFileText("TWO.BAK", "an older backup");
  const Bytes original = ReadFileBytes("TWO.WAD");
  Load({"TWO.WAD"});
  Edit("MAP01");
  MarkMapChanged(levelData);
  uiSettings.expert = 1;  // rebuild without asking; the BLOCKMAP is too large
  std::vector<std::string> before = FilesInFolder();

  EXPECT_FALSE(Run(SaveCurrentLevel, "key Enter\nkey Esc\n")) << "the refusal's notice took Esc";
  EXPECT_EQ(ReadFileBytes("TWO.WAD"), original);
  EXPECT_EQ(ReadFileText("TWO.BAK"), "an older backup");
  EXPECT_EQ(FilesInFolder(), before);
  EXPECT_EQ(FileNameOf("MAP01"), "TWO.WAD") << "the record reads its own file again";
  EXPECT_EQ(MasterPart("MAP02", 4), Text("SEGS of MAP02 two"));
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged);
}

TEST_F(SaveTest, ABackupThatCannotBeMadeCancelsTheSaveWithANotice) {
  WadBuilder two;
  AddParts(two, "MAP01", RoomParts("MAP01", "two", 16));
  two.WriteTo("TWO.WAD");
  // A folder cannot be opened for writing even by root, which a test based on file permissions
  // could not promise. The failed copy ends the save; the other extensions serve only when a
  // backup is still being read.
  ASSERT_EQ(mkdir("TWO.BAK", 0755), 0);  // a folder where the backup should go
  const Bytes original = ReadFileBytes("TWO.WAD");
  Load({"TWO.WAD"});
  Edit("MAP01");
  MoveThing(100);
  std::vector<std::string> before = FilesInFolder();

  EXPECT_FALSE(Run(SaveCurrentLevel, "key Enter\nkey Esc\n")) << "the notice took Esc";
  EXPECT_EQ(ReadFileBytes("TWO.WAD"), original);
  EXPECT_EQ(FilesInFolder(), before);
  EXPECT_EQ(FileNameOf("MAP01"), "TWO.WAD");
  EXPECT_EQ(MasterPart("MAP01", 4), Text("SEGS of MAP01 two"));
  EXPECT_TRUE(levelData.levelChanged) << "the level is still unsaved, and the editor still runs";
}

TEST_F(SaveTest, AFileThatCannotBeCreatedIsANoticeNotTheEnd) {
  Load({});
  Edit("MAP01");
  MoveThing(100);
  std::vector<std::string> before = FilesInFolder();
  // The prompt says why (a notice, closed by the first Esc) and asks again (the second).
  EXPECT_FALSE(Run(SaveCurrentLevel, "text \"NOSUCH/X.WAD\"\nkey Enter\nkey Esc\nkey Esc\n"));
  EXPECT_EQ(FilesInFolder(), before);
  EXPECT_TRUE(levelData.levelChanged);
}

TEST_F(SaveTest, AnEmptyNameSavesNothing) {
  Load({});
  Edit("MAP01");
  MoveThing(100);
  std::vector<std::string> before = FilesInFolder();
  EXPECT_FALSE(Run(SaveCurrentLevel, "key Esc\n"));
  EXPECT_FALSE(Run(SaveCurrentLevelAs, "key Esc\n")) << "no level chooser after an empty name";
  EXPECT_EQ(FilesInFolder(), before);
}

// ---- Save As -----------------------------------------------------------------------------

TEST_F(SaveTest, SaveAsWritesTheEditedLevelUnderTheChosenName) {
  Load({});
  Edit("MAP01");
  MoveThing(100);
  // Enter accepts the proposed file name, MAP01.WAD, and the text answers the level chooser that
  // follows. The file is thus named after the old level while its marker gets the new name.
  ASSERT_TRUE(Run(SaveCurrentLevelAs, "key Enter\ntext \"MAP02\"\nkey Enter\n"));
  std::vector<FileEntry> saved = ReadEntries("MAP01.WAD");
  ASSERT_EQ(saved.size(), 11u);
  EXPECT_EQ(saved[0].name, "MAP02");
  EXPECT_EQ(ThingX(EntryOf(saved, "THINGS")), 100);
  EXPECT_EQ(EntryOf(saved, "SEGS"), Text("SEGS of MAP01 main")) << "the edited level's, not MAP02's";
  EXPECT_EQ(currentLevelName, "MAP02");
  EXPECT_EQ(levelData.levelEntry, FindEntry(0, "MAP02"));
  EXPECT_EQ(FileNameOf("MAP02"), "MAP01.WAD") << "MAP02 now reads the saved file";
  EXPECT_EQ(MasterPart("MAP01", 4), Text("SEGS of MAP01 main")) << "MAP01 is as it was";
  // The move to 100 went to MAP02's entries only; MAP01 still reads x = 32 from the main WAD.
  EXPECT_EQ(ThingX(MasterPart("MAP01", 0)), 32);
}

TEST_F(SaveTest, SaveAsCancelledInTheChooserKeepsTheLevelName) {
  Load({});
  Edit("MAP01");
  MoveThing(100);
  ASSERT_TRUE(Run(SaveCurrentLevelAs, "key Enter\nkey Esc\n"));
  EXPECT_EQ(currentLevelName, "MAP01");
  std::vector<FileEntry> saved = ReadEntries("MAP01.WAD");
  ASSERT_EQ(saved.size(), 11u);
  EXPECT_EQ(saved[0].name, "MAP01");
  EXPECT_EQ(ProposedSaveName(), "MAP01.WAD") << "not \".WAD\"";

  // A level made with CREATE has no marker: its name is what the file's marker gets.
  FreeLevel();
  SetLevelEntry(levelData, kNoEntry);
  currentLevelName = "MAP07";
  MarkMapChanged(levelData);
  saveSettings.bsp = 0;
  ASSERT_TRUE(Run(SaveCurrentLevelAs, "key Enter\nkey Esc\n"));
  saved = ReadEntries("MAP07.WAD");
  ASSERT_EQ(saved.size(), 11u);
  EXPECT_EQ(saved[0].name, "MAP07");
}

TEST_F(SaveTest, SaveAsOfACreatedLevelTakesNoOtherMapsEntries) {
  Load({});
  FreeLevel();
  SetLevelEntry(levelData, kNoEntry);
  currentLevelName = "MAP07";
  MarkMapChanged(levelData);
  saveSettings.bsp = 0;  // no rebuild: the derived entries stay empty
  ASSERT_TRUE(Run(SaveCurrentLevelAs, "key Enter\ntext \"MAP02\"\nkey Enter\n"));
  std::vector<FileEntry> saved = ReadEntries("MAP07.WAD");
  ASSERT_EQ(saved.size(), 11u);
  EXPECT_EQ(saved[0].name, "MAP02");
  for (const char* part : {"SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"}) {
    EXPECT_TRUE(EntryOf(saved, part).empty()) << part;
  }
  EXPECT_EQ(currentLevelName, "MAP02");
}

// A main WAD whose `odd` level has a stray entry where its SEGS should be.
void WriteMainWadWithAStrayEntry(const std::string& odd) {
  // Replaces the main.wad that SetUp wrote, so it has to be called before Load opens the file.
  WadBuilder main;
  main.magic = "IWAD";
  main.Add("PLAYPAL", Bytes(768, 1));
  std::vector<std::string> names = kLevelPartNames;
  // Only the name at the position of SEGS changes. The data there is still the SEGS text, which
  // lets a test check that the entry was left alone.
  names[4] = "DEHACKED";
  for (const char* level : {"MAP01", "MAP02"}) {
    // The odd level has its Thing at x = 32 and the other one at 48, whichever of the two is odd.
    AddParts(main, level, RoomParts(level, "main", level == odd ? 32 : 48), level == odd ? names : kLevelPartNames);
  }
  main.WriteTo("main.wad");
}

TEST_F(SaveTest, SaveAsRebindsOnlyWhileThePartNamesMatch) {
  WriteMainWadWithAStrayEntry("MAP01");
  Load({});
  Edit("MAP01");
  MoveThing(100);
  DirIndex map01 = FindEntry(0, "MAP01");
  // MAP02 keeps its own entries from SEGS on, so the map counts as changed and the save
  // asks for the rebuild (y) rather than pairing MAP02's nodes with MAP01's LineDefs.
  ASSERT_TRUE(Run(SaveCurrentLevelAs, "key Enter\ntext \"MAP02\"\nkey Enter\nkey y\n"));
  // Marker + 5 is part 4, the place where SEGS would be.
  EXPECT_EQ(EntryNameText(wads.masterDir[size_t(map01) + 5].name), "DEHACKED") << "not renamed";
  EXPECT_EQ(wads.masterDir[size_t(map01) + 5].wadFile->fileName, "main.wad") << "not redirected";
  EXPECT_EQ(MasterData(map01 + 5), Text("SEGS of MAP01 main"));
  std::vector<FileEntry> saved = ReadEntries("MAP01.WAD");
  ASSERT_EQ(saved.size(), 11u);
  EXPECT_EQ(saved[0].name, "MAP02");
  EXPECT_EQ(ThingX(EntryOf(saved, "THINGS")), 100);
  // A seg takes 12 bytes, and the square room is convex, so none of its four walls is split: 48
  // bytes in all.
  EXPECT_EQ(EntryOf(saved, "SEGS").size(), 4u * 12) << "rebuilt: one seg per wall";
  for (int part = 0; part < 10; ++part) EXPECT_EQ(MasterPart("MAP02", part), EntryOf(saved, kLevelPartNames[size_t(part)])) << part;
}

TEST_F(SaveTest, SaveAsRefusesALevelWhoseEntriesAreNotALevels) {
  WriteMainWadWithAStrayEntry("MAP02");
  Load({});
  Edit("MAP01");
  MoveThing(100);
  std::vector<std::string> before = FilesInFolder();
  EXPECT_FALSE(Run(SaveCurrentLevelAs, "key Enter\ntext \"MAP02\"\nkey Enter\nkey Esc\n")) << "a notice took Esc";
  EXPECT_EQ(FilesInFolder(), before);
  EXPECT_EQ(currentLevelName, "MAP01");
  // The level being edited must still be bound to its own marker, or the next save would go to
  // MAP02.
  EXPECT_EQ(levelData.levelEntry, FindEntry(0, "MAP01"));
  EXPECT_EQ(ThingX(MasterPart("MAP02", 0)), 32) << "MAP02 reads its own data";
  EXPECT_TRUE(levelData.levelChanged);
}

TEST_F(SaveTest, ARefusedSaveAsPutsTheMasterDirectoryBack) {
  WadBuilder wide;
  AddParts(wide, "MAP01", TooWideParts("MAP01", "wide"));
  wide.WriteTo("wide.wad");
  Load({"wide.wad"});
  Edit("MAP01");
  MarkMapChanged(levelData);
  uiSettings.expert = 1;
  std::vector<DirEntry> before = wads.masterDir;
  DirIndex marker = levelData.levelEntry;

  EXPECT_FALSE(Run(SaveCurrentLevelAs, "text \"OUT.WAD\"\nkey Enter\ntext \"MAP02\"\nkey Enter\nkey Esc\n"));
  ASSERT_EQ(wads.masterDir.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    const DirEntry& now = wads.masterDir[i];
    EXPECT_TRUE(now.wadFile == before[i].wadFile && now.offset == before[i].offset &&
                now.size == before[i].size && memcmp(now.name, before[i].name, 8) == 0)
        << "entry " << i << " " << EntryNameText(now.name);
  }
  EXPECT_EQ(levelData.levelEntry, marker);
  EXPECT_EQ(currentLevelName, "MAP01");
  EXPECT_FALSE(FileExists("OUT.WAD"));
}

// ---- The whole-file copy -----------------------------------------------------------------

// A file that claims `claimed` bytes but gives only `given` and then nothing.
struct LyingFile {
  // `claimed` is what a seek to the end reports, `given` is where the data stops, and `at` is the
  // position that reads and seeks share.
  long claimed = 0;
  long given = 0;
  long at = 0;
};

FILE* OpenLyingFile(LyingFile* state) {
  // fopencookie is a glibc extension. The callbacks left out stay null, and closing the stream
  // does not free `state`: the caller owns it and must keep it alive until fclose.
  cookie_io_functions_t functions{};
  functions.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
    auto* s = static_cast<LyingFile*>(cookie);
    // Limits a read to what is left. With 70000 given and the position at 65536, a request for
    // 65536 bytes gets 4464 and the next one 0, which stdio takes as the end of the file. The
    // inner max covers a seek beyond `given`.
    long n = std::min<long>(long(size), std::max<long>(0, s->given - s->at));
    memset(buffer, 'x', size_t(n));
    s->at += n;
    return n;
  };
  functions.seek = [](void* cookie, off64_t* offset, int whence) -> int {
    auto* s = static_cast<LyingFile*>(cookie);
    long base = whence == SEEK_END ? s->claimed : whence == SEEK_CUR ? s->at : 0;
    // The offset comes in relative to `whence` and must go back out as the absolute position, as
    // fopencookie requires.
    s->at = base + long(*offset);
    *offset = s->at;
    return 0;
  };
  return fopencookie(state, "r", functions);
}

TEST(CopyWholeFile, CopiesEveryByteAcrossManyBuffers) {
  TempFolder folder;
  // No data, a single byte, exactly 64 KiB, and a size that is not a multiple of it, for the
  // loop's edge cases.
  for (size_t size : {size_t(0), size_t(1), size_t(65536), size_t(200001)}) {
    Bytes data(size);
    // i * 7 alone would repeat every 256 bytes and hide a buffer copied twice or out of order. The
    // i / 251 term shifts the pattern, so bytes 65536 apart differ.
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 7 + i / 251);
    WriteFileBytes("in.bin", data);
    FILE* in = fopen("in.bin", "rb");
    FILE* out = fopen("out.bin", "wb");
    ASSERT_TRUE(in && out);
    // The modulo keeps the position inside the file: 1000 for the large sizes, 0 for sizes 0 and
    // 1.
    fseek(in, 1000 % (size + 1), SEEK_SET);  // the copy starts at the beginning whatever the position
    EXPECT_TRUE(CopyWholeFile(in, out)) << size;
    fclose(in);
    // Closing flushes what stdio still buffers, so it must come before the file is read back.
    fclose(out);
    EXPECT_EQ(ReadFileBytes("out.bin"), data) << size;
  }
}

TEST(CopyWholeFile, ShortOrNoReadsAndShortWritesAreErrors) {
  TempFolder folder;
  struct Case {
    long claimed, given;
  };
  // A read that stops inside the first buffer, one that stops after whole buffers, none.
  for (const Case& c : {Case{100000, 70000}, Case{200000, 131072}, Case{5000, 0}}) {
    // A fresh state for each case, since reading and seeking move `at`.
    LyingFile state{c.claimed, c.given, 0};
    FILE* in = OpenLyingFile(&state);
    FILE* out = fopen("out.bin", "wb");
    ASSERT_TRUE(in && out);
    EXPECT_FALSE(CopyWholeFile(in, out)) << c.claimed << " " << c.given;
    fclose(in);
    fclose(out);
  }
  WriteFileBytes("in.bin", Bytes(100000, 3));
  FILE* in = fopen("in.bin", "rb");
  // On Linux this device opens normally and fails every write with "no space left", so the copy
  // has to notice the error while writing or flushing.
  FILE* full = fopen("/dev/full", "wb");
  ASSERT_TRUE(in && full);
  EXPECT_FALSE(CopyWholeFile(in, full)) << "a disk that is full";
  fclose(in);
  fclose(full);
}

}  // namespace
