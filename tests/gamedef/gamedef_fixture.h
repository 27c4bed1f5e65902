// A test fixture that starts and ends with an empty game definition and default settings.
#pragma once

#include <gtest/gtest.h>

#include "frame/settings.h"
#include "gamedef/gamedef.h"

class CleanGameDef : public testing::Test {
 protected:
  void SetUp() override {
    ResetGameDef();
    ResetSettings();
  }
  void TearDown() override {
    ResetGameDef();
    ResetSettings();
  }
};
