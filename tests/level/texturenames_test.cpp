// The wall texture and flat name lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedef/gamedef.h"
#include "level/texturenames.h"
#include "tests/level/levelfixtures.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

using Names = std::vector<std::string>;

Names LoadTextures() {
  testing::internal::CaptureStdout();
  LoadWallTextureNames();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Reading wall texture names\n");
  return nameLists.wallTextureNames;
}

Names LoadFlats() {
  testing::internal::CaptureStdout();
  LoadFlatNames();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Reading floor/ceiling texture names\n");
  return nameLists.flatNames;
}

}  // namespace

TEST_F(LevelTest, WallTexturesSortedOnceWithNoTexture) {
  WadBuilder wad;
  wad.Add("TEXTURE1", TextureEntry({"STARTAN3", "BRICK", "ABC", "BRICK", "LONGNAME"}));
  wad.Add("PNAMES", Bytes(4, 0));
  wad.Add("TEXTURE2", TextureEntry({"ABC", "!BANG", " SPACE", "lower", "-", "ZED"}));
  UseAsMainWad(wad);
  gameDef.textureLumps = {"TEXTURE1", "TEXTURE2", "TEXTURE3"};  // TEXTURE3 is missing
  // Byte order: blank and '!' come before '-', lower case after upper case.
  EXPECT_EQ(LoadTextures(),
            (Names{" SPACE", "!BANG", "-", "ABC", "BRICK", "LONGNAME", "STARTAN3", "ZED", "lower"}));
}

TEST_F(LevelTest, WallTexturesWithoutEntries) {
  UseAsMainWad(WadBuilder().Add("PLAYPAL", Bytes(3, 0)));
  gameDef.textureLumps = {"TEXTURE1"};
  EXPECT_EQ(LoadTextures(), (Names{"-"}));
}

TEST_F(LevelTest, DamagedTextureEntriesAreFatal) {
  Bytes offsetOutside = TextureEntry({"A", "B"});
  offsetOutside[8] = 0xf0;  // the second offset now points past the end
  Bytes countTooLarge = TextureEntry({"A"});
  countTooLarge[0] = 200;
  Bytes negativeCount = TextureEntry({"A"});
  negativeCount[3] = 0x80;
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {Bytes(3, 0), "texture definition entry TEXTURE1 is damaged (no count)"},
      {countTooLarge, "texture definition entry TEXTURE1 is damaged (count 200)"},
      {negativeCount, "texture definition entry TEXTURE1 is damaged (count -2147483647)"},
      {offsetOutside, "texture definition entry TEXTURE1 is damaged (texture #1 at offset 240)"},
  };
  gameDef.textureLumps = {"TEXTURE1"};
  for (const auto& [entry, message] : cases) {
    SCOPED_TRACE(message);
    CloseAllWads();
    ForgetAllCachedEntries();
    UseAsMainWad(WadBuilder().Add("TEXTURE1", entry));
    EXPECT_EQ(FatalMessageOf(LoadWallTextureNames), message);
    EXPECT_TRUE(nameLists.wallTextureNames.empty());
  }
}

TEST_F(LevelTest, FlatsBetweenMarkers) {
  WadBuilder wad;
  wad.Add("FLOOR0_1");  // outside any markers
  wad.Add("F_START").Add("F1_START").Add("NUKAGE1").Add("FLAT5").Add("f_end").Add("F1_END");
  wad.Add("CEIL3_5").Add("F_END");
  wad.Add("FF_START").Add("FLAT5").Add("AAAA").Add("FF_END");
  wad.Add("P_START").Add("ZZZZ").Add("BBBB");  // no end marker: up to the end
  UseAsMainWad(wad);
  gameDef.flatPrefixes = {"F", "Q", "FF", "P"};  // Q has no start marker
  // Inner markers are listed as flats; the lower-case "f_end" does not end the list;
  // FLAT5 stands twice.
  EXPECT_EQ(LoadFlats(), (Names{"AAAA", "BBBB", "CEIL3_5", "F1_END", "F1_START", "FLAT5", "FLAT5",
                                "NUKAGE1", "ZZZZ", "f_end"}));
}
