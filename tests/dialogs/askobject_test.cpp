// The object number prompts: the ranges they accept, Esc, the keys that only beep, and the
// vertex pair prompt that refuses a pair out of range or of one vertex twice.
#include <gtest/gtest.h>

#include "dialogs/askobject.h"
#include "tests/dialogs/editmenus_fixture.h"

namespace {

using AskObjectTest = EditMenuTest;

// The count sets the range the prompt accepts: 12 SideDefs make 0 to 11 valid.
void MakeSideDefs(int count) {
  for (int i = 0; i < count; ++i) AppendSideDef(levelData, SideDef{});
}

TEST_F(AskObjectTest, ObjectLinkWithNoneAllowed) {
  MakeSideDefs(12);
  struct Case {
    const char* script;
    int result;
    int beeps;
  };
  // A refused number beeps and leaves the prompt open, which is why those scripts need a closing
  // Esc and end in kObjectCancelled. A typed digit replaces the proposed 5 instead of joining it:
  // "0" gives 0, not 50.
  const Case cases[] = {
      {"key -\nkey 1\nkey Enter", -1, 0},
      {"text \"11\"\nkey Enter", 11, 0},
      {"key 0\nkey Enter", 0, 0},
      {"text \"12\"\nkey Enter\nkey Esc", kObjectCancelled, 1},
      {"key -\nkey 2\nkey Enter\nkey Esc", kObjectCancelled, 1},
      {"key Up\nkey Enter", 5, 1},  // Up beeps and opens the field again on the proposed 5
      {"key Enter", 5, 0},
      {"key Esc", kObjectCancelled, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    EXPECT_EQ(AskObjectLink(100, 100, OBJ_SIDEDEFS, true, 5), c.result);
    EXPECT_EQ(Beeps(), c.beeps);
  }
  EXPECT_TRUE(ShowsText(110, 108, "Enter a SideDef Value between 0 and 11,", WHITE));
  EXPECT_TRUE(ShowsText(110, 118, "or -1 for none:", WHITE));
  EXPECT_TRUE(ShowsText(110, 160, "Warning: modifying the cross-references", RED));
  EXPECT_TRUE(ShowsText(110, 170, "between some objects may crash the game.", RED));
}

TEST_F(AskObjectTest, ObjectLinkWithoutNone) {
  MakeTwoRooms();
  struct Case {
    const char* script;
    int result;
    int beeps;
  };
  // With two Sectors the valid numbers are 0 and 1. As none is not allowed, -1 is refused with a
  // beep just as 2 is.
  const Case cases[] = {
      {"key 1\nkey Enter", 1, 0},
      {"key -\nkey 1\nkey Enter\nkey Esc", kObjectCancelled, 1},
      {"key 2\nkey Enter\nkey Esc", kObjectCancelled, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    EXPECT_EQ(AskObjectLink(-1, -1, OBJ_SECTORS, false, 0), c.result);
    EXPECT_EQ(Beeps(), c.beeps);
  }
  // Centred: the 40-character minimum width, (639 - 320 - 25) / 2 = 147, (479 - 75) / 2 = 202.
  EXPECT_TRUE(ShowsText(157, 210, "Enter a Sector Value between 0 and 1:", WHITE));
  // The warning starts 42 pixels below the title, not 52 as in the test above, because the line
  // "or -1 for none:" is left out.
  EXPECT_TRUE(ShowsText(157, 252, "Warning: modifying the cross-references", RED));
}

TEST_F(AskObjectTest, ObjectIndex) {
  MakeTwoRooms();
  struct Case {
    const char* script;
    int result;
    int beeps;
  };
  // The six vertices allow 0 to 5, so 5 is the last number taken and 6 the first refused. Tab only
  // beeps here, as there is no second field to go to, and the proposed 2 survives it.
  const Case cases[] = {
      {"key 5\nkey Enter", 5, 0},
      {"key Enter", 2, 0},
      {"key 6\nkey Enter\nkey Esc", kObjectCancelled, 1},
      {"key Tab\nkey Enter", 2, 1},
      {"key Esc", kObjectCancelled, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    EXPECT_EQ(AskObjectIndex(-1, -1, OBJ_VERTEXES, 2), c.result);
    EXPECT_EQ(Beeps(), c.beeps);
  }
  // Laid out as AskNumber: 37 characters, ((639 - 296 - 25) / 2, (479 - 55) / 2).
  EXPECT_TRUE(ShowsText(159 + 10, 212 + 8, "Enter a Vertex Value between 0 and 5:", WHITE));
}

TEST_F(AskObjectTest, VertexPair) {
  MakeTwoRooms();  // vertices 0..5
  struct Case {
    int16_t first;
    int16_t second;
    const char* script;
    bool confirmed;
    int16_t firstAfter;
    int16_t secondAfter;
    int beeps;
  };
  // Enter in the first field moves on to the second, and Enter there confirms or beeps. For 0 and
  // 0, the second Enter is refused, 2 replaces the second number, and the last Enter confirms 0
  // and 2. For 4 and 1, typing 1 first makes the pair 1 and 1, so it is refused, and Esc gives
  // back 4 and 1.
  const Case cases[] = {
      {1, 2, "key Enter\nkey Enter", true, 1, 2, 0},
      // One vertex twice would be a LineDef of no length: refused until corrected.
      {0, 0, "key Enter\nkey Enter\nkey 2\nkey Enter", true, 0, 2, 1},
      {3, 3, "key Tab\nkey Enter\nkey Enter\nkey Esc", false, 3, 3, 2},
      {4, 1, "key 1\nkey Enter\nkey Enter\nkey Esc", false, 4, 1, 1},
      // The second out of range: Enter beeps until it is corrected.
      {0, 9, "key Enter\nkey Enter\nkey Backspace\nkey 3\nkey Enter", true, 0, 3, 1},
      {1, 2, "key Tab\nkey 5\nkey Left\nkey 4\nkey Enter\nkey Enter", true, 4, 5, 0},
      {1, 2, "key Right\nkey Shift+Tab\nkey 0\nkey Enter\nkey Enter", true, 0, 2, 0},
      {1, 2, "key Up\nkey Esc", false, 1, 2, 1},
      {1, 2, "key 4\nkey Esc", false, 1, 2, 0},
      {1, 2, "key Enter\nkey 5\nkey Esc", false, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The prompt works on copies of the case's numbers. After Esc they must hold the starting
    // values, even where a digit was typed, so the caller's numbers change only on a confirmed
    // pair.
    int16_t first = c.first;
    int16_t second = c.second;
    Script(c.script);
    EXPECT_EQ(AskVertexPair(100, 100, "Choose the two vertices for the new LineDef", &first, &second), c.confirmed);
    EXPECT_EQ(first, c.firstAfter);
    EXPECT_EQ(second, c.secondAfter);
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

TEST_F(AskObjectTest, VertexPairBox) {
  MakeTwoRooms();
  int16_t first = 3;
  int16_t second = 3;
  Script("key Esc");
  AskVertexPair(100, 100, "Choose the two vertices for the new LineDef", &first, &second);
  EXPECT_TRUE(ShowsText(110, 108, "Choose the two vertices for the new LineDef", WHITE));
  EXPECT_TRUE(ShowsText(110, 118, "Enter two numbers between 0 and 5:", WHITE));
  EXPECT_TRUE(ShowsText(110, 136, "From this Vertex", BLACK));
  EXPECT_TRUE(ShowsText(280, 136, "To this Vertex", BLACK));
  // The second field repeats the first vertex: shown as unusable.
  EXPECT_TRUE(ShowsText(284, 151, "3", DARKGRAY));
  // Esc left first at 3, so changing second alone makes the pair valid, and the same field must
  // now be drawn in the normal colour.
  second = 4;
  Script("key Esc");
  AskVertexPair(100, 100, "Choose the two vertices for the new LineDef", &first, &second);
  EXPECT_TRUE(ShowsText(284, 151, "4", LIGHTGRAY));
}

// No level is built, so no number is in range and no pair can be confirmed. Tab is silent in the
// pair cases above, so the two beeps belong to the two Enters: each field refuses its number, and
// Esc is the way out.
TEST_F(AskObjectTest, VertexPairWithoutVerticesOnlyEscapes) {
  int16_t first = 0;
  int16_t second = 1;
  Script("key Enter\nkey Tab\nkey Enter\nkey Esc");
  EXPECT_FALSE(AskVertexPair(-1, -1, "Choose the two vertices for the new LineDef", &first, &second));
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
