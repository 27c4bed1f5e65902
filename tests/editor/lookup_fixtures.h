// Shared ground of the selection and lookup tests: a clean level store and screen for each
// test, small builders, and geometry of our own to check the lookups against.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/builder/levels.h"
#include "tests/support/testsupport.h"

// Each test starts with an empty level, a 640x480 screen at scale 1 centred on (0, 0),
// no mouse and a fresh Thing search; fatal errors throw FatalErrorThrown.
struct LookupTest : testing::Test {
  FatalTrap trap;
  void SetUp() override;
  void TearDown() override;
};

// Sets the level's bounds to those of its vertices, as loading does.
void FitBounds();
int16_t AddThing(int x, int y, int type = 1);

// The Sectors whose boundary (the LineDefs with exactly one side facing the Sector) winds
// around (x, y) an odd number of times, found with a ray towards growing y in floating point.
std::vector<int16_t> SectorsAround(double x, double y);
// The distance from (x, y) to the nearest LineDef.
double DistanceToNearestLine(double x, double y);

