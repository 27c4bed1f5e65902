// The named key codes the commands test agree with the codes the keyboard backends and the
// input script give for those keys.
#include <gtest/gtest.h>

#include "platform/keys.h"

namespace {

TEST(NamedKeys, MatchTheKeyboardTable) {
  struct Case {
    const char* name;
    KeyCode named;
  };
  const Case cases[] = {
      {"Enter", KEY_ENTER},   {"Esc", KEY_ESC},       {"Backspace", KEY_BACKSPACE}, {"Tab", KEY_TAB},
      {"Space", KEY_SPACE},   {"Shift+Tab", KEY_SHIFT_TAB}, {"Up", KEY_UP},       {"Down", KEY_DOWN},
      {"Left", KEY_LEFT},     {"Right", KEY_RIGHT},   {"Home", KEY_HOME},         {"End", KEY_END},
      {"PgUp", KEY_PGUP},     {"PgDn", KEY_PGDN},     {"Ins", KEY_INS},           {"Del", KEY_DEL},
      {"F1", KEY_F1},         {"F2", KEY_F2},         {"F3", KEY_F3},             {"F4", KEY_F4},
      {"F5", KEY_F5},         {"F6", KEY_F6},         {"F7", KEY_F7},             {"F8", KEY_F8},
      {"F9", KEY_F9},         {"F10", KEY_F10},       {"Alt+C", KEY_ALT_C},       {"Alt+E", KEY_ALT_E},
      {"Alt+F", KEY_ALT_F},   {"Alt+H", KEY_ALT_H},   {"Alt+I", KEY_ALT_I},       {"Alt+M", KEY_ALT_M},
      {"Alt+O", KEY_ALT_O},   {"Alt+S", KEY_ALT_S},
  };
  for (const Case& c : cases) {
    KeyCode code = 0;
    uint8_t bits = 0;
    ASSERT_TRUE(ParseKeyName(c.name, &code, &bits)) << c.name;
    EXPECT_EQ(code, c.named) << c.name;
  }
  // Keys with a character are told apart by it; Tab's scan code is Shift+Tab's too.
  EXPECT_EQ(CharOf(KEY_ENTER), CHAR_ENTER);
  EXPECT_EQ(CharOf(KEY_ESC), CHAR_ESC);
  EXPECT_EQ(CharOf(KEY_TAB), CHAR_TAB);
  EXPECT_EQ(CharOf(KEY_BACKSPACE), CHAR_BACKSPACE);
  EXPECT_EQ(CharOf(KEY_SPACE), CHAR_SPACE);
  EXPECT_EQ(ScanOf(KEY_TAB), KEY_SHIFT_TAB);
}

}  // namespace
