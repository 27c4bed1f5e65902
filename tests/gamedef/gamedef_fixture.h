// A test fixture that starts and ends with an empty game definition and default settings.
#pragma once

#include <gtest/gtest.h>

#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/settings.h"

class CleanGameDef : public testing::Test {
 protected:
  void SetUp() override {
    ResetGameDef();
    ResetFrameSettings();
    ResetGameDefSettings();
  }
  void TearDown() override {
    ResetGameDef();
    ResetFrameSettings();
    ResetGameDefSettings();
  }
};
