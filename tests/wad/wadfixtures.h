// Small WADs and state resets shared by the tests of the WAD layer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

// A level marker followed by its ten parts; each part's data names the level, the part
// and `tag`, so tests can tell which file supplied it.
void AddLevel(WadBuilder& wad, const std::string& level, const std::string& tag);
// An IWAD: PLAYPAL, MAP01 and MAP02 with all their parts, PNAMES.
WadBuilder MakeMainWadWithTwoLevels();
Bytes TextBytes(const std::string& text);

// The master directory as "NAME FILE SIZE" lines, in order.
std::vector<std::string> DescribeMasterDir();
// The data of a master-directory entry as text.
std::string EntryText(int index);
// The message of the fatal error that `action` raises, or "(no fatal error)"; what it
// prints is swallowed.
std::string FatalMessageOf(const std::function<void()>& action);

// Runs each test in a fresh folder with empty WAD state and the levels MAP01 and MAP02.
struct WadTest : testing::Test {
  TempFolder folder;
  void SetUp() override;
  void TearDown() override;
};
