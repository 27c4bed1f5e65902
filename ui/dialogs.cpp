// The modal boxes: a signed number field and its dialog, the name chooser with its list and
// picture area, the DOS file-name input, confirmations, notices and messages.
#include "ui/dialogs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/fatal.h"
#include "platform/files.h"
#include "ui/graphics.h"

namespace {

// Draws each box straight onto the screen and, except in ShowMessage, waits for the keys itself.
// Nothing under a box is saved, so repainting is left to the caller. A box given a negative x or y
// centres itself on that axis. The number field, the chooser and the file-name box work alike:
// test the value, draw it white when Enter would take it and dark grey when not, read a key, and
// let FirstKeyRule decide whether the old value goes. Esc comes back through the result, as
// kNumberCancelled or an empty name.
constexpr int kCharWidth = 8;  // pixels per character of the built-in font

constexpr int kFirstPrintable = 33;  // characters from here on are typed text; space is not

// EditNumberField stores this on Esc and AskNumber hands it on unchanged, so a range that includes
// it could not tell the number from a cancelled input.
constexpr int kNumberCancelled = -32767;
// Beyond this magnitude one more digit could leave the 16-bit range.
constexpr int kLargestMagnitudeBeforeDigit = 3274;
constexpr int kMessageLimit = 119;  // characters of one line of PrintAt

int Length(const char* text) { return text != nullptr ? static_cast<int>(strlen(text)) : 0; }

int CharacterOf(KeyCode key) { return key & 0xff; }

// Compares the high byte alone, whatever character came with the key, so `special` must have a low
// byte of zero.
bool IsKey(KeyCode key, KeyCode special) { return (key & 0xff00) == special; }

// Typed characters go into names in upper case.
char UpperCase(int character) {
  return static_cast<char>(character >= 'a' && character <= 'z' ? character - 'a' + 'A'
                                                                 : character);
}

// The first key of an input decides whether the old value survives: typing a printable
// character starts afresh, any other key edits what is there.
struct FirstKeyRule {
  bool first = true;
  // Call it once for every key, before the key is used: the call itself ends the first-key state.
  // With 120 in a field, a first 5 gives 5, while a first Backspace gives 12.
  bool ClearsOldValue(KeyCode key) {
    bool clears = first && CharacterOf(key) >= kFirstPrintable;
    first = false;
    return clears;
  }
};

// A DOS path: at most 8 characters for every directory and base name, 3 for an extension,
// after an optional drive prefix. '/' separates like '\'.
bool IsDosFileName(const std::string& name) {
  size_t start = name.size() >= 2 && name[1] == ':' ? 2 : 0;
  int room = 8;
  for (size_t i = start; i < name.size(); ++i) {
    char c = name[i];
    if (c == '.') {
      room = 3;
    } else if (c == '\\' || c == '/') {
      room = 8;
    } else if (--room < 0) {
      return false;
    }
  }
  return true;
}

// The layout shared by AskConfirm and ShowNotice; returns the key that closed the box.
KeyCode ShowKeyBox(int x, int y, const char* line1, const char* line2, int minimumWidth,
                   const char* lastLine) {
  HiddenPointer hidden;
  int width = std::max({minimumWidth, Length(line1), Length(line2)});
  bool twoLines = line2 != nullptr;
  int height = twoLines ? 53 : 43;
  if (x < 0) x = (screen.screenRight - kCharWidth * width - 22) / 2;
  if (y < 0) y = (screen.screenBottom - height) / 2;
  RaisedPanel(I16(x), I16(y), I16(x + kCharWidth * width + 22), I16(y + height));
  UseColor(WHITE);
  PrintAt(I16(x + 10), I16(y + 8), "%s", line1 != nullptr ? line1 : "");
  if (twoLines) PrintAt(I16(x + 10), I16(y + 18), "%s", line2);
  UseColor(YELLOW);
  PrintAt(I16(x + 10), I16(y + (twoLines ? 38 : 28)), "%s", lastLine);
  KeyCode key = BiosReadKey();
  return key;
}

}  // namespace

// Edits sign and magnitude apart, so that a minus can be typed before any digit: the field then
// shows -0, and a 5 makes it -5. `*value` is written only when a key ends the input. The key is
// returned so that a dialog with several fields can tell where to go next.
KeyCode EditNumberField(int16_t x, int16_t y, int16_t* value, int16_t min, int16_t max) {
  SunkenPanel(x, y, I16(x + 61), I16(y + 13));
  bool negative = *value < 0;
  // Widened to int before the sign is turned, because 32768 does not fit in 16 bits.
  int magnitude = negative ? -static_cast<int>(*value) : *value;
  FirstKeyRule firstKey;
  for (;;) {
    int shown = negative ? -magnitude : magnitude;
    // Tested anew in each round, since a number may pass through values out of range while it is
    // typed: with a minimum of 10, the first digit of 25 is still too small.
    bool acceptable = min <= shown && shown <= max;
    UseColor(BLACK);
    FillBox(I16(x + 1), I16(y + 1), I16(x + 60), I16(y + 12));
    UseColor(acceptable ? WHITE : DARKGRAY);
    PrintAt(I16(x + 3), I16(y + 3), negative ? "-%d" : "%d", magnitude);

    KeyCode key = BiosReadKey();
    int character = CharacterOf(key);
    // Comes before the key is applied, so that the first digit or minus acts on an empty field.
    if (firstKey.ClearsOldValue(key)) {
      magnitude = 0;
      negative = false;
    }
    bool ends = false;
    // The largest magnitude let through gives at most 3274 * 10 + 9 = 32749, which still fits in
    // 16 bits. Any further digit ends in the beep.
    if (character >= '0' && character <= '9' && magnitude <= kLargestMagnitudeBeforeDigit) {
      magnitude = magnitude * 10 + (character - '0');
    } else if (character == CHAR_BACKSPACE && magnitude > 0) {
      // Backspace takes the digits first and the sign last: -12 becomes -1, then -0, then 0.
      magnitude /= 10;
    } else if (character == CHAR_BACKSPACE && negative) {
      negative = false;
    } else if (character == '-') {
      negative = !negative;
    } else if (character == CHAR_ENTER && acceptable) {
      ends = true;
    } else if (IsKey(key, KEY_UP) || IsKey(key, KEY_DOWN) || IsKey(key, KEY_LEFT) ||
               IsKey(key, KEY_RIGHT) || character == CHAR_TAB || IsKey(key, KEY_SHIFT_TAB)) {
      ends = true;  // multi-field dialogs move to another field, acceptable or not
    } else if (character == CHAR_ESC) {
      *value = kNumberCancelled;
      return key;
    } else {
      ErrorBeep();
    }
    if (ends) {
      *value = static_cast<int16_t>(negative ? -magnitude : magnitude);
      return key;
    }
  }
}

// The prompt text lives in a local buffer, which lasts as long as the call that uses it. Even with
// the longest 16-bit numbers it is well below 80 characters.
int16_t AskNumber(int16_t x, int16_t y, int16_t min, int16_t max, int16_t initial) {
  char prompt[80];
  snprintf(prompt, sizeof prompt, "Enter a Decimal Value between %d and %d:", min, max);
  return AskNumber(x, y, NumberPrompt{prompt}, min, max, initial);
}

// Only the first line and `minimumWidth` set the width, so a longer second line or warning has to
// be covered by `minimumWidth`. The second line adds 10 pixels to the height and moves the field
// down as much; warnings add 20 below the field.
int16_t AskNumber(int16_t x, int16_t y, const NumberPrompt& prompt, int16_t min, int16_t max,
                  int16_t initial) {
  HiddenPointer hidden;
  // The first warning decides whether there are any: a second one on its own is not shown.
  const bool second = prompt.secondLine != nullptr, warned = prompt.warning[0] != nullptr;
  const int width = std::max(Length(prompt.prompt), prompt.minimumWidth);
  const int height = 55 + (second ? 10 : 0) + (warned ? 20 : 0);
  const int left = x < 0 ? (screen.screenRight - kCharWidth * width - 25) / 2 : x;
  const int top = y < 0 ? (screen.screenBottom - height) / 2 : y;
  const int fieldY = top + (second ? 38 : 28);
  RaisedPanel(I16(left), I16(top), I16(left + kCharWidth * width + 25), I16(top + height));
  UseColor(WHITE);
  PrintAt(I16(left + 10), I16(top + 8), "%s", prompt.prompt);
  if (second) PrintAt(I16(left + 10), I16(top + 18), "%s", prompt.secondLine);
  if (warned) {
    UseColor(RED);
    for (int i = 0; i < 2 && prompt.warning[i] != nullptr; ++i) {
      PrintAt(I16(left + 10), I16(fieldY + 22 + 10 * i), "%s", prompt.warning[i]);
    }
  }
  int16_t value = initial;
  // Only Enter and Esc may end this dialog. The arrow and tab keys also end the field, which has
  // then stored its number even if out of range, so the field is opened again on that number. Its
  // first-key rule starts afresh too: the next digit replaces the number.
  for (;;) {
    int character = CharacterOf(EditNumberField(I16(left + 10), I16(fieldY), &value, min, max));
    if (character == CHAR_ENTER || character == CHAR_ESC) break;
    ErrorBeep();
  }
  return value;
}

void ChooseFromList(int16_t x, int16_t y, const char* prompt, const std::vector<std::string>& list,
                    int16_t visibleLines, std::string& name, int16_t pictureWidth,
                    int16_t pictureHeight, PictureCallback picture) {
  ChooseFromList(x, y, prompt, list, visibleLines, name, pictureWidth, pictureHeight, picture, ChooserKey{});
}

// Keeps no selected index: `name` is the whole state, and each round finds the place in the list
// from it. The list must therefore be in ascending order and, since typed letters become upper
// case, hold upper-case names to be reached by typing. On return `name` is an entry of the list,
// empty after Esc, or what `extra.run` left there. The mouse pointer is not hidden here, unlike in
// AskNameFromList.
void ChooseFromList(int16_t x, int16_t y, const char* prompt, const std::vector<std::string>& list,
                    int16_t visibleLines, std::string& name, int16_t pictureWidth,
                    int16_t pictureHeight, PictureCallback picture, const ChooserKey& extra) {
  int count = static_cast<int>(list.size());
  int longest = 1;
  for (const std::string& entry : list) longest = std::max(longest, static_cast<int>(entry.size()));
  int promptLength = Length(prompt);
  // The prompt may run over the field's side of the box, which is worth 12 characters. A prompt of
  // 30 over names of 8 gives 18 columns, and the box is then 8 * 18 + 110 = 254 pixels wide.
  int columns = promptLength > longest + 12 ? promptLength - 12 : longest;
  int boxWidth = kCharWidth * columns + 110 + (pictureWidth > 0 ? pictureWidth + 10 : 0);
  int boxHeight = pictureHeight > 65 ? pictureHeight + 20 : 85;
  int left = x < 0 ? (screen.screenRight - boxWidth) / 2 : x;
  int top = y < 0 ? (screen.screenBottom - boxHeight) / 2 : y;

  int pictureX1 = left + kCharWidth * columns + 113;
  int pictureY1 = top + 11;
  // The corners are inclusive, hence the - 1: a width of 64 starting at 300 ends at 363. They are
  // held to the screen's edge, so the callback may get a smaller area than was asked for.
  int pictureX2 = std::min(pictureX1 + pictureWidth - 1, static_cast<int>(screen.screenRight));
  int pictureY2 = std::min(pictureY1 + pictureHeight - 1, static_cast<int>(screen.screenBottom));

  // Holds what does not change from key to key, so that it can be painted again after `extra.run`
  // has used the screen. The loop repaints the list, the name and the picture itself.
  auto drawBox = [&] {
    RaisedPanel(I16(left), I16(top), I16(left + boxWidth), I16(top + boxHeight));
    SunkenPanel(I16(left + 10), I16(top + 28), I16(left + 101), I16(top + 41));
    UseColor(LIGHTGRAY);
    PrintAt(I16(left + 10), I16(top + 8), "%s", prompt != nullptr ? prompt : "");
    if (pictureWidth > 0) {
      // A dark top-left and a light bottom-right edge one pixel outside the area.
      UseColor(LIGHTGRAY);
      FillBox(I16(pictureX1), I16(pictureY1), I16(pictureX2 + 1), I16(pictureY2 + 1));
      UseColor(DARKERGRAY);
      FillBox(I16(pictureX1 - 1), I16(pictureY1 - 1), I16(pictureX2), I16(pictureY2));
    }
  };
  drawBox();

  FirstKeyRule firstKey;
  for (;;) {
    // The list shown starts at the first entry not below the name, so it follows the typing.
    int current = static_cast<int>(std::lower_bound(list.begin(), list.end(), name) - list.begin());
    // Tested before `current` is pulled back into the list, as a name beyond the last entry gives
    // `current` equal to `count`. For an empty list `current` becomes -1, which the tests of
    // `count` below keep from being used.
    bool acceptable = current < count && list[current] == name;
    if (current > count - 1) current = count - 1;

    UseColor(DARKGRAY);
    FillBox(I16(left + 110), I16(top + 30), I16(left + 110 + kCharWidth * longest),
            I16(top + 30 + 10 * visibleLines));
    UseColor(BLACK);
    for (int i = 0; count > 0 && i < visibleLines && current + i < count; ++i) {
      PrintAt(I16(left + 110), I16(top + 30 + 10 * i), "%s", list[current + i].c_str());
    }
    UseColor(BLACK);
    FillBox(I16(left + 11), I16(top + 29), I16(left + 100), I16(top + 40));
    UseColor(acceptable ? WHITE : DARKGRAY);
    PrintAt(I16(left + 13), I16(top + 31), "%s", name.c_str());
    if (picture != nullptr) {
      UseColor(BLACK);
      FillBox(I16(pictureX1), I16(pictureY1), I16(pictureX2), I16(pictureY2));
      // The callback gets the name as typed so far, which need not be in the list, and is called
      // again after every key.
      picture(I16(pictureX1), I16(pictureY1), I16(pictureX2), I16(pictureY2), name);
    }

    KeyCode key = ReadKeyOrWheel();
    int character = CharacterOf(key);
    if (firstKey.ClearsOldValue(key)) name.clear();
    // No name may grow longer than the longest entry. A character typed beyond that goes on to the
    // tests below and beeps if none of them takes it.
    if (character >= kFirstPrintable && static_cast<int>(name.size()) < longest) {
      name += UpperCase(character);
      continue;
    }
    if (character == CHAR_BACKSPACE && !name.empty()) {
      name.pop_back();
      continue;
    }
    // An empty list offers nothing to move to; only Esc leads out.
    if (count > 0) {
      if (IsKey(key, KEY_DOWN) && current < count - 1) {
        name = list[current + 1];
        continue;
      }
      if (IsKey(key, KEY_UP) && current > 0) {
        name = list[current - 1];
        continue;
      }
      // Moves only when a full page further on is still in the list: with 12 entries and 5 lines,
      // position 6 goes to 11 and position 7 beeps.
      if (IsKey(key, KEY_PGDN) && current < count - visibleLines) {
        name = list[current + visibleLines];
        continue;
      }
      if (IsKey(key, KEY_PGUP) && current > 0) {
        // Near the top the jump ends at the first entry, so the index cannot go below zero.
        name = current <= visibleLines ? list[0] : list[current - visibleLines];
        continue;
      }
      if (IsKey(key, KEY_END)) {
        name = list[count - 1];
        continue;
      }
      if (IsKey(key, KEY_HOME)) {
        name = list[0];
        continue;
      }
      if (character == CHAR_TAB) {
        // Completes the typing to the entry shown at the top: with E1M1 and MAP01 in the list, F
        // becomes MAP01.
        name = list[current];
        continue;
      }
    }
    // The whole key code is compared here, character and scan code. This test comes after typing
    // and moving, so a key those use would not get here. When `run` returns true the chooser ends
    // with the name as it stands; otherwise the box is painted again and the input goes on.
    if (extra.run != nullptr && key == extra.key) {
      if (extra.run(name, extra.context)) return;
      drawBox();
      continue;
    }
    if (character == CHAR_ENTER && acceptable) return;
    if (character == CHAR_ESC) {
      name.clear();
      return;
    }
    ErrorBeep();
  }
}

// Five lines of 10 pixels starting 30 below the top end at 80, within the 85 pixels of a box
// without a picture.
void AskNameFromList(int16_t x, int16_t y, const char* prompt,
                     const std::vector<std::string>& list, std::string& name) {
  HiddenPointer hidden;
  ChooseFromList(x, y, prompt, list, 5, name, 0, 0, nullptr);
}

namespace {

// Which names a file-name box takes: the DOS rule, or whatever the file system takes.
enum class FileNameRule { Dos, FileSystem };

void DrawFileNameBox(int left, int top, int boxColumns, int visible, const char* prompt) {
  RaisedPanel(I16(left), I16(top), I16(left + kCharWidth * boxColumns + 26), I16(top + 50));
  SunkenPanel(I16(left + 10), I16(top + 28), I16(left + kCharWidth * visible + 15), I16(top + 41));
  UseColor(LIGHTGRAY);
  PrintAt(I16(left + 10), I16(top + 8), "%s", prompt != nullptr ? prompt : "");
}

// Serves both rules with one loop. `name` comes in as the proposal and goes out as the answer. An
// empty name can be accepted under either rule, so Enter on an empty field and Esc give the caller
// the same result.
void RunFileNameBox(int16_t x, int16_t y, const char* prompt, int16_t maxLength, std::string& name,
                    FileNameRule rule) {
  HiddenPointer hidden;
  int visible = std::min(static_cast<int>(maxLength), 20);
  int boxColumns = std::max(Length(prompt), visible);
  int left = x < 0 ? (screen.screenRight - kCharWidth * boxColumns - 26) / 2 : x;
  int top = y < 0 ? (screen.screenBottom - 50) / 2 : y;
  DrawFileNameBox(left, top, boxColumns, visible, prompt);

  FirstKeyRule firstKey;
  for (;;) {
    // Asked again in each round, as every key can change the answer. Under the DOS rule it stays
    // empty, so a bad name there only beeps.
    std::string problem = rule == FileNameRule::Dos || name.empty() ? std::string() : WhyNoFileCanBeWritten(name);
    bool acceptable = rule == FileNameRule::Dos ? IsDosFileName(name) : problem.empty();
    UseColor(BLACK);
    FillBox(I16(left + 11), I16(top + 29), I16(left + kCharWidth * visible + 14), I16(top + 40));
    UseColor(acceptable ? WHITE : DARKGRAY);
    // A long name is shown by its end, where the typing happens: with 20 visible characters, a
    // name of 30 shows the mark and its last 19.
    if (static_cast<int>(name.size()) > visible) {
      // Two overlapping "<" make one bold mark in front of the end of the name.
      size_t tail = static_cast<size_t>(std::max(visible - 1, 0));
      PrintAt(I16(left + 11), I16(top + 31), "<");
      PrintAt(I16(left + 13), I16(top + 31), "<%s", name.substr(name.size() - tail).c_str());
    } else {
      PrintAt(I16(left + 13), I16(top + 31), "%s", name.c_str());
    }

    KeyCode key = BiosReadKey();
    int character = CharacterOf(key);
    if (firstKey.ClearsOldValue(key)) name.clear();
    if (character >= kFirstPrintable && static_cast<int>(name.size()) < maxLength) {
      name += UpperCase(character);
    } else if (character == CHAR_BACKSPACE && !name.empty()) {
      name.pop_back();
    } else if (character == CHAR_ENTER && acceptable) {
      break;
    } else if (character == CHAR_ESC) {
      name.clear();
      break;
    } else if (character == CHAR_ENTER && !problem.empty()) {
      // The name is refused for a reason of the file system: say which, then edit on.
      ErrorBeep();
      ShowNotice(-1, -1, "No file of this name can be written:", problem.c_str());
      // The notice has been drawn over the screen and is not removed, so the box is painted again;
      // the loop then repaints the field.
      DrawFileNameBox(left, top, boxColumns, visible, prompt);
    } else {
      ErrorBeep();
    }
  }
}

}  // namespace

void AskFileName(int16_t x, int16_t y, const char* prompt, int16_t maxLength, std::string& name) {
  RunFileNameBox(x, y, prompt, maxLength, name, FileNameRule::Dos);
}

void AskFileNameToWrite(int16_t x, int16_t y, const char* prompt, int16_t maxLength, std::string& name) {
  RunFileNameBox(x, y, prompt, maxLength, name, FileNameRule::FileSystem);
}

// Only Y confirms, in either case; Esc and Enter cancel like any other key. The 46 is the length
// of the last line, which ShowKeyBox does not measure.
bool AskConfirm(int16_t x, int16_t y, const char* line1, const char* line2) {
  KeyCode key = ShowKeyBox(x, y, line1, line2, 46, "Press Y to Confirm, or any other key to Cancel");
  int character = CharacterOf(key);
  return character == 'Y' || character == 'y';
}

void ShowNotice(int16_t x, int16_t y, const char* line1, const char* line2) {
  ShowKeyBox(x, y, line1, line2, 30, "Press any key to Continue...");
}

// Wipes the screen and returns without waiting for a key, so the text stays up while the caller
// goes on working.
void ShowMessage(int16_t x, int16_t y, const char* format, ...) {
  char text[kMessageLimit + 1];
  va_list arguments;
  va_start(arguments, format);
  // Longer text is cut at 119 characters and still ends with a null, so the length measured next
  // is that of the text printed.
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  int length = Length(text);
  HiddenPointer hidden;
  WipeScreen();
  int left = x < 0 ? (screen.screenRight - kCharWidth * length - 40) / 2 : x;
  int top = y < 0 ? (screen.screenBottom - 40) / 2 : y;
  RaisedPanel(I16(left), I16(top), I16(left + kCharWidth * length + 40), I16(top + 40));
  UseColor(BLACK);
  PrintAt(I16(left + 20), I16(top + 17), "%s", text);
}

// The box has a fixed place and is not centred like the others, so it needs a screen of at least
// 501 by 261 pixels.
void NotYetAvailable() {
  HiddenPointer hidden;
  RaisedPanel(140, 220, 500, 260);
  UseColor(RED);
  PrintAt(150, 230, "This function is not implemented... Yet!");
  UseColor(YELLOW);
  PrintAt(150, 245, "Press any key to return to the Editor.");
  ErrorBeep();
  BiosReadKey();
}
