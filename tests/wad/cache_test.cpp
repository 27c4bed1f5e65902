// The entry cache: one read per name, exact names, forgetting, rereading after a patch.
#include <gtest/gtest.h>

#include "tests/wad/wadfixtures.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

// A null result becomes "(none)", so a test can tell a missing entry from an empty one, whose text
// is "".
std::string AsText(const std::vector<uint8_t>* data) {
  return data == nullptr ? "(none)" : std::string(data->begin(), data->end());
}

struct CacheTest : WadTest {
  void SetUp() override {
    WadTest::SetUp();
    // An entry left in the cache by an earlier test would be returned in place of this test's
    // MAIN.WAD data, so the cache is emptied before loading.
    ForgetAllCachedEntries();
    WadBuilder main = MakeMainWadWithTwoLevels();
    main.Add("TEXTURE1", TextBytes("textures"));
    main.WriteTo("MAIN.WAD");
    testing::internal::CaptureStdout();
    LoadMainWad("MAIN.WAD");
    testing::internal::GetCapturedStdout();
  }
};

}  // namespace

TEST_F(CacheTest, SameNameIsReadOnce) {
  const std::vector<uint8_t>* first = GetCachedEntry("PNAMES");
  EXPECT_EQ(AsText(first), "pnames");
  // Were the entry read again, it would come from the file's new contents.
  WriteFileBytes("MAIN.WAD", Bytes(400, 'x'));
  // The pointers are compared, not just the text: the second call must return the very same cached
  // block.
  EXPECT_EQ(GetCachedEntry("PNAMES"), first);
  EXPECT_EQ(AsText(GetCachedEntry("PNAMES")), "pnames");
}

TEST_F(CacheTest, NamesAreExactAndMissingOnesAreNotCached) {
  EXPECT_EQ(GetCachedEntry("pnames"), nullptr);
  EXPECT_EQ(GetCachedEntry("NOSUCH"), nullptr);
  EXPECT_EQ(AsText(GetCachedEntry("MAP01")), "") << "an empty entry is cached as no bytes";
  EXPECT_EQ(AsText(GetCachedEntry("THINGS")), "MAP01THINGSm") << "the first entry of the name";
}

TEST_F(CacheTest, ForgettingHeadMiddleLastAndOnly) {
  const char* names[] = {"PNAMES", "TEXTURE1", "PLAYPAL"};  // cached newest first: PLAYPAL head
  const char* contents[] = {"pnames", "textures", "palette"};
  // The names are cached in array order, so these cases forget the newest, the middle and the
  // oldest entry, then a name that was never cached.
  for (const char* forget : {"PLAYPAL", "TEXTURE1", "PNAMES", "NOSUCH"}) {
    SCOPED_TRACE(forget);
    ForgetAllCachedEntries();
    for (const char* name : names) GetCachedEntry(name);
    std::vector<const std::vector<uint8_t>*> kept;
    // The pointers are collected in a second round, once all three entries are cached, and must
    // stay the same when another entry is forgotten.
    for (const char* name : names) kept.push_back(GetCachedEntry(name));
    ForgetCachedEntry(forget);
    for (int i = 0; i < 3; ++i) {
      if (names[i] == std::string(forget)) continue;
      EXPECT_EQ(GetCachedEntry(names[i]), kept[i]) << names[i] << " stays cached";
    }
    // This also looks up the forgotten name, which must be read again with its right contents.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AsText(GetCachedEntry(names[i])), contents[i]);
  }
  ForgetAllCachedEntries();
  GetCachedEntry("PNAMES");
  ForgetCachedEntry("PNAMES");
  // The second call finds the cache already empty and must do nothing.
  ForgetCachedEntry("PNAMES");
  EXPECT_EQ(AsText(GetCachedEntry("PNAMES")), "pnames");
}

TEST_F(CacheTest, PatchWadMakesCachedEntriesReadAgain) {
  EXPECT_EQ(AsText(GetCachedEntry("PNAMES")), "pnames");
  WadBuilder patch;
  patch.Add("PNAMES", TextBytes("patched names"));
  patch.WriteTo("P.WAD");
  testing::internal::CaptureStdout();
  LoadPatchWad("P.WAD");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(AsText(GetCachedEntry("PNAMES")), "patched names");
}

TEST_F(CacheTest, EntryOutsideItsFileIsFatalWithoutHugeAllocation) {
  // 0x7fffff00 is 2147483392, the size in the message. The read has to be refused from the
  // directory's numbers before memory of that size is requested.
  wads.masterDir[0].size = 0x7fffff00;
  EXPECT_EQ(FatalMessageOf([] { GetCachedEntry("PLAYPAL"); }),
            "error reading from \"MAIN.WAD\", size 2147483392");
}
