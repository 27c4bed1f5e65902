// The headless backend: reading the input script and delivering its items in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/testsupport.h"

namespace {

// Each test starts with an empty queue, since loading a script replaces the items a test before it
// left unread. The trap turns a fatal error into a FatalErrorThrown that the tests can catch; as a
// member it is in place before SetUp runs.
struct HeadlessTest : testing::Test {
  FatalTrap trap;
  void SetUp() override {
    HeadlessLoadScript("");
    ASSERT_EQ(GfxSetMode(64, 48, 256), 0);
  }
  void TearDown() override { GfxTextMode(); }
};

// Takes a plain function pointer, so only lambdas without captures fit; that is why the tests
// below declare their poll variables inside the lambda. An action that returns normally gives the
// marker text, so a missing failure shows up as a mismatch.
std::string FatalMessageOf(void (*action)()) {
  try {
    action();
  } catch (const FatalErrorThrown& fatal) {
    return fatal.message;
  }
  return "(no fatal error)";
}

struct BadScript {
  const char* script;
  const char* message;
};

TEST_F(HeadlessTest, MalformedLinesNamed) {
  const BadScript cases[] = {
      {"key Enter\nkee a\n", "input script line 2: unknown item \"kee\": kee a"},
      {"key F13", "input script line 1: unknown key \"F13\": key F13"},
      {"key", "input script line 1: key needs one argument: key"},
      {"# c\n\nmouse 1", "input script line 3: mouse needs two numbers: mouse 1"},
      {"mouse 1 x", "input script line 1: mouse needs two whole numbers: mouse 1 x"},
      {"press thumb", "input script line 1: unknown button \"thumb\": press thumb"},
      {"press left+", "input script line 1: unknown button \"left+\": press left+"},
      {"hold Meta", "input script line 1: unknown modifier \"Meta\": hold Meta"},
      {"release Meta", "input script line 1: unknown modifier or button \"Meta\": release Meta"},
      {"idle -3", "input script line 1: idle needs a number of 0 or more: idle -3"},
      {"expect-beep many", "input script line 1: expect-beep needs a number of 0 or more: expect-beep many"},
      {"text abc", "input script line 1: text needs its characters between double quotes: text abc"},
      {"shot", "input script line 1: shot needs a file name: shot"},
      {"wheel", "input script line 1: wheel needs up or down, and a number of steps or none: wheel"},
      {"wheel sideways", "input script line 1: wheel needs up or down, not \"sideways\": wheel sideways"},
      {"wheel up 0", "input script line 1: wheel needs a number of steps from 1 to 1000: wheel up 0"},
      {"wheel down 2 3",
       "input script line 1: wheel needs up or down, and a number of steps or none: wheel down 2 3"},
  };
  for (const BadScript& bad : cases) {
    try {
      HeadlessLoadScript(bad.script);
      ADD_FAILURE() << "accepted: " << bad.script;
    } catch (const FatalErrorThrown& fatal) {
      EXPECT_EQ(fatal.message, bad.message);
    }
  }
}

TEST_F(HeadlessTest, KeysAndTextInOrder) {
  HeadlessLoadScript("  # comment\nKEY Shift+Tab\ntext \"aB 1\"\nkey #\n");
  // The scan code is in the high byte and the character in the low one: 'a' is 0x1e and 0x61,
  // while Shift+Tab has no character and ends in 00. The last code is '#', which starts a comment
  // only at the beginning of a line, not as the argument of key.
  const KeyCode expected[] = {0x0f00, 0x1e61, 0x3042, 0x3920, 0x0231, 0x0423};
  for (KeyCode code : expected) {
    EXPECT_TRUE(BiosKeyWaiting());
    EXPECT_TRUE(BiosKeyWaiting()) << "testing does not take the key";
    EXPECT_EQ(BiosReadKey(), code);
  }
  EXPECT_FALSE(BiosKeyWaiting());
}

TEST_F(HeadlessTest, MouseItemsOnePerPoll) {
  HeadlessLoadScript("mouse 10 20\npress left+right\nkey a\nrelease left\nmouse 500 -4\n");
  int x = -1, y = -1, buttons = -1;
  EXPECT_FALSE(BiosKeyWaiting()) << "a key waits only at the head of the queue";
  MousePoll(&x, &y, &buttons);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(buttons, 0);
  // Left is bit 1 and right is bit 2, so both give 3, and releasing left further down leaves 2.
  MousePoll(&x, &y, &buttons);
  EXPECT_EQ(buttons, 3);
  MousePoll(&x, &y, &buttons);
  EXPECT_EQ(buttons, 3) << "a key at the head stops the mouse items behind it";
  EXPECT_EQ(BiosReadKey(), 0x1e61);
  MousePoll(&x, &y, &buttons);
  EXPECT_EQ(buttons, 2);
  // The limits must be set before the poll that takes "mouse 500 -4", which then lands on (40, 5).
  MouseSetLimits(5, 5, 40, 30);
  MousePoll(&x, &y, &buttons);
  EXPECT_EQ(x, 40) << "clamped to the limits";
  EXPECT_EQ(y, 5);
  // The queue is empty by now, so this position comes from the warp alone, held to the same
  // limits: (100, 100) becomes (40, 30).
  MouseWarp(100, 100);
  MousePoll(&x, &y, &buttons);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
}

// A wheel line is a mouse item: the next poll turns the wheel, and the program takes its
// steps one at a time, up before down as they came.
TEST_F(HeadlessTest, WheelStepsTakenOneAtATime) {
  HeadlessLoadScript("wheel up 2\nWHEEL Down\nkey a\n");
  int x = 0, y = 0, buttons = 0;
  EXPECT_EQ(MouseWheelStep(), 0) << "nothing before a poll applied the line";
  MousePoll(&x, &y, &buttons);
  EXPECT_EQ(MouseWheelStep(), 1);
  // Two steps up less the one taken leave 1, and the step down brings that to 0.
  MousePoll(&x, &y, &buttons);
  EXPECT_EQ(MouseWheelStep(), 0) << "the step down takes back the step up not yet taken";
  EXPECT_TRUE(BiosKeyWaiting());
  // The "key a" still unread goes away with the old script; left at the head, it would keep the
  // poll from reaching the wheel line.
  HeadlessLoadScript("wheel down 3\nkey a\n");
  MousePoll(&x, &y, &buttons);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(MouseWheelStep(), -1);
  EXPECT_EQ(MouseWheelStep(), 0);
  // While the program waits for a key, the wheel passes as other mouse items do.
  HeadlessLoadScript("wheel up\nkey b\n");
  EXPECT_EQ(BiosReadKey(), 0x3062);
  EXPECT_EQ(MouseWheelStep(), 1);
}

TEST_F(HeadlessTest, IdleAnswersPollsWithNothing) {
  HeadlessLoadScript("idle 3\nkey Enter\n");
  int x, y, buttons;
  // Polls of either kind use up the idle count: key, mouse, key make three, and the fourth finds
  // Enter.
  EXPECT_FALSE(BiosKeyWaiting());
  MousePoll(&x, &y, &buttons);
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_TRUE(BiosKeyWaiting());
  HeadlessLoadScript("idle 5\nmouse 3 4\nkey Esc\n");
  EXPECT_EQ(BiosReadKey(), 0x011b) << "waiting for a key lets idle polls and the mouse pass";
  MousePoll(&x, &y, &buttons);
  EXPECT_EQ(x, 3);
}

TEST_F(HeadlessTest, ShiftStateFromHoldAndLastKey) {
  HeadlessLoadScript("hold Ctrl\nkey Alt+F\nrelease Ctrl\nhold ScrollLock\nkey a\nhold RShift\n");
  // Hold and release lines before the next key have taken effect by the time the state is asked
  // for, without a key being read. The bits are 0x01 right Shift, 0x04 Ctrl, 0x08 Alt and 0x10
  // ScrollLock.
  EXPECT_EQ(BiosShiftState(), 0x04);
  EXPECT_EQ(BiosReadKey(), 0x2100);
  EXPECT_EQ(BiosShiftState(), 0x10 | 0x08) << "Ctrl released, Alt of the last key";
  EXPECT_EQ(BiosReadKey(), 0x1e61);
  EXPECT_EQ(BiosShiftState(), 0x10 | 0x01);
}

// The README's promise: the Shift of a capital or a shifted character, typed by text or
// key, counts as held (left Shift, bit 1) until the next key is read.
TEST_F(HeadlessTest, ShiftOfTypedCapitalsHeldUntilTheNextKey) {
  struct Read {
    KeyCode key;
    uint8_t shiftAfter;
  };
  struct Case {
    const char* script;
    std::vector<Read> reads;
  };
  // A typed Shift adds to a held one: with RShift held, "Z" gives 0x01 | 0x02 = 0x03, and the
  // plain z after it leaves 0x01.
  const std::vector<Case> cases = {
      {"text \"A\"", {{0x1e41, 0x02}}},
      {"text \"Ab!1\"", {{0x1e41, 0x02}, {0x3062, 0x00}, {0x0221, 0x02}, {0x0231, 0x00}}},
      {"key A\nkey a", {{0x1e41, 0x02}, {0x1e61, 0x00}}},
      {"key Shift+M\ntext \"m\"", {{0x324d, 0x02}, {0x326d, 0x00}}},
      {"hold RShift\ntext \"Z\"\nkey z", {{0x2c5a, 0x03}, {0x2c7a, 0x01}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    HeadlessLoadScript(c.script);
    for (const Read& read : c.reads) {
      EXPECT_EQ(BiosReadKey(), read.key);
      EXPECT_EQ(BiosShiftState(), read.shiftAfter) << "after key " << std::hex << read.key;
    }
  }
}

TEST_F(HeadlessTest, EmptyScriptEnds) {
  HeadlessLoadScript("");
  // Waiting for a key with nothing left fails at once, because no key could ever come. Polling is
  // given some patience instead, as the next part shows.
  EXPECT_EQ(FatalMessageOf([] { BiosReadKey(); }), "input script ended");
  HeadlessLoadScript("key a\n");
  BiosReadKey();
  EXPECT_EQ(FatalMessageOf([] {
              int x, y, buttons;
              for (int i = 0; i < 1000; ++i) {
                if (i % 2) BiosKeyWaiting();
                else MousePoll(&x, &y, &buttons);
              }
              // Thrown as the same type so that FatalMessageOf returns it: 500 mouse polls and 500
              // key polls have passed without a failure. The single poll after this uses up the
              // patience, so the two checks must stay in this order.
              throw FatalErrorThrown{"still running after 1000 polls"};
            }),
            "still running after 1000 polls");
  EXPECT_EQ(FatalMessageOf([] { BiosKeyWaiting(); }), "input script ended");
}

TEST_F(HeadlessTest, UnreadMouseItemEndsScript) {
  HeadlessLoadScript("\nmouse 1 1\nkey a\n");
  EXPECT_EQ(FatalMessageOf([] {
              for (;;) BiosKeyWaiting();
            }),
            "input script line 2: the program does not read the mouse here");
}

TEST_F(HeadlessTest, ExpectBeepChecksCount) {
  HeadlessLoadScript("expect-beep 0\nkey a\nexpect-beep 2\nkey b\nexpect-beep 1\nkey c\n");
  EXPECT_EQ(BiosReadKey(), 0x1e61);
  SoundNoteErrorBeep();
  SoundNoteErrorBeep();
  EXPECT_EQ(BiosReadKey(), 0x3062);
  // The count still stands at 2 after its check has passed, yet the next check hears 0: each
  // expect-beep compares only the beeps since the one before it.
  EXPECT_EQ(HeadlessBeepCount(), 2);
  EXPECT_EQ(FatalMessageOf([] { BiosKeyWaiting(); }),
            "input script line 5: expected 1 beeps, heard 0");
  HeadlessLoadScript("key a\nexpect-beep 1\n");
  BiosReadKey();
  EXPECT_EQ(FatalMessageOf([] { PlatformStop(); }), "input script line 2: expected 1 beeps, heard 0")
      << "a check at the end of the script runs when the program stops";
}

TEST_F(HeadlessTest, ShotWrittenWhenReachingHead) {
  TempFolder folder;
  HeadlessLoadScript("key a\nshot first.png\nshot missing-folder/x.png\n");
  GfxSetColor(4);
  GfxBar(0, 0, 3, 3);
  EXPECT_EQ(BiosReadKey(), 0x1e61);
  EXPECT_TRUE(ReadFileBytes("first.png").empty()) << "not before the next poll";
  // One poll works through both shot lines: it writes first.png, goes on to the second and fails
  // there because the folder does not exist.
  EXPECT_EQ(FatalMessageOf([] { BiosKeyWaiting(); }),
            "input script line 3: cannot write the screen to \"missing-folder/x.png\"");
  // A whole PNG: its signature, and more than the 768 bytes of its palette.
  Bytes shot = ReadFileBytes("first.png");
  // Must stop the test on failure, as the next line reads four bytes from the start.
  ASSERT_GT(shot.size(), 768u);
  EXPECT_EQ(Bytes(shot.begin(), shot.begin() + 4), (Bytes{0x89, 'P', 'N', 'G'}));
}

TEST_F(HeadlessTest, TonesAppendedToFile) {
  TempFolder folder;
  // Set only around the calls and removed again, because the environment is shared by the whole
  // test process.
  setenv("VORN_TONES", "tones.txt", 1);
  SoundTone(640, 100);
  SoundTone(440, 5);
  DelayMs(100000);  // passes at once
  unsetenv("VORN_TONES");
  EXPECT_EQ(ReadFileText("tones.txt"), "640 100\n440 5\n");
}

TEST_F(HeadlessTest, NoMouseWhenAsked) {
  EXPECT_TRUE(MouseDetect());
  // The variable is looked up at each call, so the answer changes after a first detection that
  // found a mouse.
  setenv("VORN_NOMOUSE", "1", 1);
  EXPECT_FALSE(MouseDetect());
  unsetenv("VORN_NOMOUSE");
}

}  // namespace
