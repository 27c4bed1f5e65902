// Every level of Freedoom's two main WADs through the four checks, every report passed
// over and every repair declined: nothing crashes, nothing changes, the counts of reports
// are printed, the strips agree with the editor's lookup on every LineDef side, and the
// texture-name reports are exactly the names missing from the WAD's own lists.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "editor/checkmenu.h"
#include "checks/checks_work.h"
#include "formats/load.h"
#include "map/lookup.h"
#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/checks/checks_fixture.h"
#include "tests/support/peers.h"
#include "wad/wad.h"

namespace {

constexpr int kAnswers = 3000;  // "n" keys queued for one check of one level

struct FreedoomChecksTest : ChecksTest, testing::WithParamInterface<std::pair<const char*, const char*>> {};

std::string Upper(std::string name) {
  for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return name;
}

// Names of the level's records missing from a list, compared without regard to case.
int MissingNames() {
  std::set<std::string> flats, walls;
  for (const std::string& n : nameLists.flatNames) flats.insert(Upper(n));
  for (const std::string& n : nameLists.wallTextureNames) walls.insert(Upper(n));
  int missing = 0;
  for (const Sector& s : levelData.sectorArray) {
    missing += !flats.count(Upper(Field(s.ceilingTexture))) + !flats.count(Upper(Field(s.floorTexture)));
  }
  for (const SideDef& s : levelData.sideDefArray) {
    missing += !walls.count(Upper(Field(s.upperTexture))) + !walls.count(Upper(Field(s.lowerTexture))) +
               !walls.count(Upper(Field(s.normalTexture)));
  }
  return missing;
}

struct Tally {
  int reports = 0;  // failure boxes (one beep each)
  int keys = 0;     // keys read: reports and questions
};

// Runs a check with kAnswers keys and counts what it took.
Tally Answering(void (*check)(), const char* key) {
  std::string script;
  for (int i = 0; i < kAnswers; ++i) script += std::string("key ") + key + "\n";
  HeadlessLoadScript(script);
  check();
  Tally tally;
  tally.reports = HeadlessBeepCount();
  int left = 0;
  while (BiosKeyWaiting()) {
    BiosReadKey();
    ++left;
  }
  tally.keys = kAnswers - left;
  return tally;
}

TEST_P(FreedoomChecksTest, EveryLevelThroughEveryCheck) {
  const auto [wadName, gameDefinition] = GetParam();
  const std::string path = std::string(FREEDOOM_DIR) + "/" + wadName;
  if (!FileExists(path)) GTEST_SKIP() << MissingPackage(path + " is not installed (freedoom)");
  frameSettings.debug = 0;
  ResetGameDef();
  ReadGameDef(gameDefinition);
  testing::internal::CaptureStdout();
  LoadMainWad(path);
  LoadWallTextureNames();
  LoadFlatNames();
  testing::internal::GetCapturedStdout();

  Tally totals[4];
  int levels = 0, allMissing = 0;
  std::printf("%s: reports per check (closed Sectors, cross-references, missing textures, texture names)\n",
              wadName);
  for (const std::string& level : gameDef.levelNames) {
    SCOPED_TRACE(level);
    currentLevelName = level;
    FreeLevel();
    LoadLevel();
    ++levels;

    const StripIndex strips = BuildStripIndex();
    int differences = 0;
    for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
      for (int16_t side : {1, 0}) differences += FacingSectorInStrips(strips, n, side) != FacingSector(n, side);
    }
    EXPECT_EQ(differences, 0) << "strips against the editor's lookup";

    const LevelData before = levelData;
    const int missingNames = MissingNames();
    // "n" passes over a report and declines a question; in the missing-texture check any key
    // but Esc accepts the default, so there Esc declines, and the first report ends it. The
    // faults that check would go on to report are counted on a copy, accepting each default.
    Tally tally[4] = {Answering(VerifySectorsClosed, "n"), Answering(VerifyReferences, "n"),
                      Answering(VerifyMissingTextures, "Esc"), Answering(VerifyTextureNames, "n")};
    EXPECT_EQ(tally[0].keys, tally[0].reports);
    EXPECT_EQ(tally[2].keys, tally[2].reports);
    EXPECT_LE(tally[2].reports, 1);
    EXPECT_EQ(tally[3].keys, tally[3].reports);
    EXPECT_EQ(tally[3].reports, missingNames) << "every name missing from the lists, and only those";
    EXPECT_LE(tally[1].keys - tally[1].reports, 7) << "at most seven questions";
    EXPECT_FALSE(levelData.levelChanged) << "every repair declined";
    EXPECT_EQ(levelData.lineDefCount(), before.lineDefCount());
    EXPECT_EQ(levelData.vertexCount(), before.vertexCount());
    EXPECT_EQ(levelData.sideDefCount(), before.sideDefCount());
    EXPECT_EQ(levelData.sectorCount(), before.sectorCount());
    const Tally accepting = Answering(VerifyMissingTextures, "n");
    levelData = before;
    EXPECT_GE(accepting.reports, tally[2].reports);
    std::printf("  %-6s %4d %4d (+%d questions) %4d (%d when accepted) %4d\n", level.c_str(), tally[0].reports,
                tally[1].reports, tally[1].keys - tally[1].reports, tally[2].reports, accepting.reports,
                tally[3].reports);
    allMissing += accepting.reports;
    for (int i = 0; i < 4; ++i) {
      totals[i].reports += tally[i].reports;
      totals[i].keys += tally[i].keys;
    }
  }
  std::printf("%s, %d levels: %d, %d (+%d questions), %d (%d when accepted), %d reports\n", wadName, levels,
              totals[0].reports, totals[1].reports, totals[1].keys - totals[1].reports, totals[2].reports,
              allMissing, totals[3].reports);
  EXPECT_GT(levels, 0);
  FreeLevel();
  CloseAllWads();
}

INSTANTIATE_TEST_SUITE_P(Freedoom, FreedoomChecksTest,
                         testing::Values(std::make_pair("freedoom1.wad", "doom"),
                                         std::make_pair("freedoom2.wad", "doom2")),
                         [](const auto& info) { return std::string(info.param.second); });

}  // namespace
