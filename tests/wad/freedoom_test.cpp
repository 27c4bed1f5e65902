// The real game data: Freedoom's IWADs load whole, and a level patched from them merges
// part by part.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gamedef/gamedef.h"
#include "tests/wad/wadfixtures.h"
#include "wad/cache.h"
#include "wad/endian.h"
#include "wad/wad.h"
#include "tests/support/peers.h"

// For each of two IWADs the test copies one level out through the master directory, shortens its
// first part, writes the result as a patch and merges it back. File names and sizes then show
// where each entry comes from. The main WAD must be loaded first, because the patch is built from
// its entries.
TEST_F(WadTest, FreedoomLevelPatchedPartByPart) {
  struct Case {
    const char* file;
    const char* level;
  };
  for (const Case& c : {Case{"freedoom1.wad", "E1M1"}, Case{"freedoom2.wad", "MAP01"}}) {
    SCOPED_TRACE(c.file);
    std::string path = std::string(FREEDOOM_DIR) + "/" + c.file;
    if (access(path.c_str(), R_OK) != 0) GTEST_SKIP() << MissingPackage(path + " missing (package freedoom)");
    CloseAllWads();
    gameDef.levelNames = {c.level};
    Bytes header(12);
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_EQ(fread(header.data(), 1, 12, file), 12u);
    fclose(file);

    testing::internal::CaptureStdout();
    LoadMainWad(path);
    testing::internal::GetCapturedStdout();
    // Bytes 4 to 7 of the header hold the record count, so no record may be lost or added on
    // loading.
    ASSERT_EQ(wads.masterDir.size(), static_cast<size_t>(ReadLE32(&header[4])));
    DirIndex marker = FindEntry(0, c.level);
    ASSERT_NE(marker, kNoEntry);

    WadBuilder patch;
    patch.Add(c.level);
    for (size_t i = 0; i < kLevelPartNames.size(); ++i) {
      ASSERT_TRUE(EntryNameEquals(wads.masterDir[marker + 1 + i].name, kLevelPartNames[i].c_str()));
      const DirEntry& part = wads.masterDir[marker + 1 + i];
      Bytes data(static_cast<size_t>(part.size));
      SeekInWad(part.wadFile, part.offset);
      ReadFromWad(part.wadFile, data.data(), part.size);
      if (i == 0) data.resize(data.size() - 10);  // one THINGS record fewer
      patch.Add(kLevelPartNames[i], data);
    }
    patch.WriteTo("LEVEL.WAD");
    // Taken before the merge, which replaces this entry's size with that of the patch.
    size_t mainThings = wads.masterDir[marker + 1].size;
    testing::internal::CaptureStdout();
    LoadPatchWad("LEVEL.WAD");
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "Loading patch WAD file: LEVEL.WAD...\n   [Updating level " +
                          std::string(c.level) + "]\n");
    // Index 0 is the marker itself, hence the <= to reach the last part.
    for (size_t i = 0; i <= kLevelPartNames.size(); ++i) {
      EXPECT_EQ(wads.masterDir[marker + i].wadFile->fileName, "LEVEL.WAD");
    }
    EXPECT_EQ(static_cast<size_t>(wads.masterDir[marker + 1].size), mainThings - 10);
    // The patch has no PLAYPAL, so this still comes from the main WAD.
    EXPECT_NE(GetCachedEntry("PLAYPAL"), nullptr);
    EXPECT_EQ(GetCachedEntry("PLAYPAL")->size(), 14u * 768u);
  }
}
