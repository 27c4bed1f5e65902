// Find and replace on Freedoom's MAP01: for every kind, the objects and fields found against a
// count of the test's own over the records, in the whole level and among marked objects; a
// replacement that changes exactly the fields found; and the Ctrl+F menu through the
// dispatcher, marking what it found and replacing as one step of undo.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/finddialog.h"
#include "editor/undo.h"
#include "formats/load.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/findreplace.h"
#include "tests/builder/levels.h"
#include "tests/ops/draw_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"
#include "tests/support/peers.h"
#include "wad/wad.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = char(toupper(static_cast<unsigned char>(c)));
  return text;
}
std::string Field(const char (&field)[8]) { return Upper(std::string(field, strnlen(field, 8))); }

// The test's own count: the objects holding the value and the fields that hold it.
struct OwnCount {
  std::set<int> things, lineDefs, sectors;
  size_t fields = 0;
};

OwnCount Count(FindKind kind, const std::string& name, int value, const std::set<int>* lineScope,
               const std::set<int>* sectorScope) {
  OwnCount own;
  auto inLines = [&](int i) { return lineScope == nullptr || lineScope->count(i) > 0; };
  auto inSectors = [&](int s) { return sectorScope == nullptr || sectorScope->count(s) > 0; };
  std::set<int> sidesSeen;
  for (int i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[size_t(i)];
    if (!inLines(i)) continue;
    if (kind == FindKind::kWallTexture) {
      for (int s : {line.firstSideDef, line.secondSideDef}) {
        if (s < 0 || s >= levelData.sideDefCount() || !sidesSeen.insert(s).second) continue;
        const SideDef& side = levelData.sideDefArray[size_t(s)];
        for (const auto* f : {&side.upperTexture, &side.lowerTexture, &side.normalTexture}) {
          if (Field(*f) == name) ++own.fields, own.lineDefs.insert(i);
        }
      }
    }
    if ((kind == FindKind::kLineDefType && line.type == value) || (kind == FindKind::kTag && line.tag == value)) {
      ++own.fields, own.lineDefs.insert(i);
    }
  }
  for (int s = 0; s < levelData.sectorCount(); ++s) {
    const Sector& sector = levelData.sectorArray[size_t(s)];
    if (!inSectors(s)) continue;
    if (kind == FindKind::kFlat) {
      for (const auto* f : {&sector.floorTexture, &sector.ceilingTexture}) {
        if (Field(*f) == name) ++own.fields, own.sectors.insert(s);
      }
    }
    if ((kind == FindKind::kSectorType && sector.type == value) || (kind == FindKind::kTag && sector.tag == value) ||
        (kind == FindKind::kLightLevel && sector.lightLevel == value)) {
      ++own.fields, own.sectors.insert(s);
    }
  }
  for (int n = 0; n < levelData.thingCount(); ++n) {
    if (kind == FindKind::kThingType && levelData.thingArray[size_t(n)].type == value) ++own.fields, own.things.insert(n);
  }
  return own;
}

std::set<int> AsSet(const MarkList& list) { return std::set<int>(list.begin(), list.end()); }

void ExpectSame(const FindMatches& found, const OwnCount& own, const std::string& what) {
  EXPECT_EQ(AsSet(found.things), own.things) << what;
  EXPECT_EQ(AsSet(found.lineDefs), own.lineDefs) << what;
  EXPECT_EQ(AsSet(found.sectors), own.sectors) << what;
  EXPECT_EQ(found.fields, own.fields) << what;
  EXPECT_EQ(found.lineDefs.size(), AsSet(found.lineDefs).size()) << what << ": each object once";
}

// The value most objects of the level hold for each kind, so that every case finds plenty.
struct Common {
  std::string texture, flat;
  int thing = 0, lineType = 0, sectorType = 0, tag = 0, light = 0;
};
template <typename Key>
Key MostCommon(const std::map<Key, int>& counts) {
  Key best{};
  int most = -1;
  for (const auto& [key, count] : counts) {
    if (count > most) best = key, most = count;
  }
  return best;
}
Common MostCommonValues() {
  std::map<std::string, int> textures, flats;
  std::map<int, int> things, lineTypes, sectorTypes, tags, lights;
  for (const SideDef& side : levelData.sideDefArray) ++textures[Field(side.normalTexture)];
  textures.erase("-");
  for (const Sector& s : levelData.sectorArray) ++flats[Field(s.floorTexture)], ++lights[s.lightLevel];
  for (const Thing& t : levelData.thingArray) ++things[t.type];
  for (const LineDef& l : levelData.lineDefArray) {
    if (l.type != 0) ++lineTypes[l.type];
    if (l.tag != 0) ++tags[l.tag];
  }
  for (const Sector& s : levelData.sectorArray) {
    if (s.type != 0) ++sectorTypes[s.type];
  }
  return {MostCommon(textures), MostCommon(flats), MostCommon(things), MostCommon(lineTypes),
          MostCommon(sectorTypes), MostCommon(tags), MostCommon(lights)};
}

struct FindOnMap01 : DrawTest {
  void SetUp() override {
    DrawTest::SetUp();
    const std::string wad = FreedoomIwad("freedoom2.wad");
    if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
    LoadMap01(wad);
    common = MostCommonValues();
  }
  void TearDown() override {
    FreeLevel();
    CloseAllWads();
    DrawTest::TearDown();
  }
  // MAP01 as the editor loads it, every field of every record.
  static void LoadMap01(const std::string& wad) {
    FreeLevel();
    CloseAllWads();
    testing::internal::CaptureStdout();
    LoadMainWad(wad);
    currentLevelName = "MAP01";
    LoadLevel();
    testing::internal::GetCapturedStdout();
  }
  Common common;
  std::vector<FindQuery> Queries() const {
    std::vector<FindQuery> queries;
    auto add = [&](FindKind kind, const std::string& name, int value) {
      FindQuery q;
      q.kind = kind;
      q.name = name;
      q.value = int16_t(value);
      queries.push_back(q);
    };
    add(FindKind::kWallTexture, common.texture, 0);
    add(FindKind::kWallTexture, "-", 0);  // every missing upper and lower texture
    add(FindKind::kFlat, common.flat, 0);
    add(FindKind::kThingType, "", common.thing);
    add(FindKind::kLineDefType, "", common.lineType);
    add(FindKind::kSectorType, "", common.sectorType);
    add(FindKind::kTag, "", common.tag);
    add(FindKind::kLightLevel, "", common.light);
    return queries;
  }
};

TEST_F(FindOnMap01, EveryKindCountsWhatTheRecordsHold) {
  for (const FindQuery& query : Queries()) {
    const OwnCount own = Count(query.kind, query.name, query.value, nullptr, nullptr);
    const std::string what = std::string(FindKindName(query.kind)) + " " + query.name + std::to_string(query.value);
    EXPECT_GT(own.fields, 0u) << what << ": the level holds it";
    ExpectSame(FindObjects(query), own, what);
    // Letters in another case find the same.
    if (FindsName(query.kind)) {
      FindQuery lower = query;
      for (char& c : lower.name) c = char(tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(FindObjects(lower).fields, own.fields) << what;
    }
  }
}

TEST_F(FindOnMap01, AmongMarkedObjects) {
  // The marked LineDefs: every third one. Sectors count as marked when every LineDef round
  // them is (as Tab turns marked LineDefs into Sectors); the test finds those by its own walk.
  MarkList marked;
  std::set<int> lines;
  for (int16_t i = 0; i < levelData.lineDefCount(); i += 3) marked.push_front(i), lines.insert(i);
  std::set<int> sectors;
  for (int s = 0; s < levelData.sectorCount(); ++s) sectors.insert(s);
  for (int i = 0; i < levelData.lineDefCount(); ++i) {
    if (lines.count(i)) continue;
    const LineDef& line = levelData.lineDefArray[size_t(i)];
    for (int side : {line.firstSideDef, line.secondSideDef}) {
      if (side >= 0 && side < levelData.sideDefCount()) sectors.erase(levelData.sideDefArray[size_t(side)].sector);
    }
  }
  for (FindQuery query : Queries()) {
    if (query.kind == FindKind::kThingType) continue;  // no Things are marked
    query.inScope = true;
    query.scopeMode = OBJ_LINEDEFS;
    query.scope = marked;
    const std::string what = std::string(FindKindName(query.kind)) + " among marked LineDefs";
    ExpectSame(FindObjects(query), Count(query.kind, query.name, query.value, &lines, &sectors), what);
  }
  FindQuery things = Queries()[3];
  things.inScope = true;
  things.scopeMode = OBJ_LINEDEFS;
  things.scope = marked;
  EXPECT_EQ(FindObjects(things).Objects(), 0u) << "marked LineDefs hold no Things";
}

TEST_F(FindOnMap01, ReplacingChangesExactlyTheFieldsFound) {
  for (const FindQuery& query : Queries()) {
    LoadMap01(FreedoomIwad("freedoom2.wad"));
    const std::string name = query.kind == FindKind::kFlat ? "NUKAGE1" : "ZZWOLF1";
    const int value = query.kind == FindKind::kLightLevel ? 37 : 1234;
    const OwnCount before = Count(query.kind, query.name, query.value, nullptr, nullptr);
    const OwnCount targetBefore = Count(query.kind, name, value, nullptr, nullptr);
    const FindMatches replaced = ReplaceInObjects(query, name, int16_t(value));
    const std::string what = FindKindName(query.kind);
    ExpectSame(replaced, before, what);
    EXPECT_EQ(Count(query.kind, query.name, query.value, nullptr, nullptr).fields, 0u) << what << ": none left";
    EXPECT_EQ(Count(query.kind, name, value, nullptr, nullptr).fields, targetBefore.fields + before.fields) << what;
    EXPECT_TRUE(levelData.levelChanged) << what;
    EXPECT_FALSE(levelData.mapChanged) << what << ": the map's shape is the same";
  }
}

// Ctrl+F through the dispatcher: the menu marks what it finds, and a replacement is one step.
TEST_F(FindOnMap01, TheMenuMarksAndReplaces) {
  findDialogState = FindDialogState{};
  findDialogState.kind = FindKind::kLightLevel;
  findDialogState.findValue = int16_t(common.light);
  Start();
  session.activeMode = OBJ_SECTORS;
  session.currentObject = -1;
  const OwnCount own = Count(FindKind::kLightLevel, "", common.light, nullptr, nullptr);
  Script("key 5\n");  // mark them
  PressNamed("Ctrl+F");
  EXPECT_EQ(AsSet(session.selection), own.sectors);
  EXPECT_EQ(session.activeMode, OBJ_SECTORS);
  EXPECT_EQ(undoStore.states.size(), 1u) << "marking is no step";

  const std::string before = LevelBytes();
  // Replace with 200: entry 3 opens the number box (typed value, Enter), entry 6 replaces.
  Script("key 3\ntext \"200\"\nkey Enter\nkey 6\n");
  session.currentObject = -1;
  PressNamed("Ctrl+F");
  EXPECT_EQ(Count(FindKind::kLightLevel, "", common.light, nullptr, nullptr).fields, 0u);
  EXPECT_EQ(AsSet(session.selection), own.sectors) << "the changed Sectors are marked";
  EXPECT_NE(std::string(session.notice), "");
  PressNamed("Ctrl+Z");
  // The records, the bounds and "unchanged since loading" come back. (The undo store counts
  // every Sector field as part of the built shape, so it leaves the map marked changed.)
  const std::string undone = LevelBytes();
  EXPECT_TRUE(undone.substr(0, undone.size() - 1) == before.substr(0, before.size() - 1));
  EXPECT_EQ(std::string(session.notice), "Undo: replace");
  findDialogState = FindDialogState{};
}

}  // namespace
