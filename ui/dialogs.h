// Dialog boxes and input fields: numbers, names from a sorted list, DOS file names,
// confirmations, notices, messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// A signed number field at (x, y); edits *value and returns the key that ended the input
// (Enter only while min <= value <= max; -32767 is stored on Esc).
KeyCode EditNumberField(int16_t x, int16_t y, int16_t* value, int16_t min, int16_t max);
// The value entered, or -32767 on Esc.
int16_t AskNumber(int16_t x, int16_t y, int16_t min, int16_t max, int16_t initial);
// What a number box shows round its field: the prompt in white, a second white line under
// it, two red warning lines under the field (nullptr for none), and its least width.
struct NumberPrompt {
  const char* prompt = "";
  const char* secondLine = nullptr;
  const char* warning[2] = {nullptr, nullptr};
  int minimumWidth = 0;  // characters
};
// The same box with these lines, at (x, y) or centred where x or y is negative: the value
// entered, or -32767 on Esc.
int16_t AskNumber(int16_t x, int16_t y, const NumberPrompt& prompt, int16_t min, int16_t max,
                  int16_t initial);

// Draws the picture of the current input inside (x1, y1)..(x2, y2).
using PictureCallback = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                 const std::string& name);
// `list` must be sorted in ascending byte order. On return `name` is a name from the list,
// or empty when cancelled.
void ChooseFromList(int16_t x, int16_t y, const char* prompt, const std::vector<std::string>& list,
                    int16_t visibleLines, std::string& name, int16_t pictureWidth,
                    int16_t pictureHeight, PictureCallback picture);
// A key that the name chooser leaves to its caller: on `key`, `run` gets the name and returns
// true to end the chooser with the name it set there, or false to go on (the box is drawn
// again, since `run` may have drawn over it).
struct ChooserKey {
  KeyCode key = 0;
  bool (*run)(std::string& name, void* context) = nullptr;
  void* context = nullptr;
};
// ChooseFromList with that key.
void ChooseFromList(int16_t x, int16_t y, const char* prompt, const std::vector<std::string>& list,
                    int16_t visibleLines, std::string& name, int16_t pictureWidth,
                    int16_t pictureHeight, PictureCallback picture, const ChooserKey& extra);
// ChooseFromList with 5 visible lines and no picture area, the pointer hidden meanwhile.
void AskNameFromList(int16_t x, int16_t y, const char* prompt,
                     const std::vector<std::string>& list, std::string& name);
// `name` is the name typed, or empty when cancelled.
void AskFileName(int16_t x, int16_t y, const char* prompt, int16_t maxLength, std::string& name);
// AskFileName for a file about to be written on this system: any name the file system takes
// is accepted, however long its parts (a name the DOS rule would refuse, as
// "my-maps/episode1.wad", too). A name that cannot be written (no such folder, a folder, a
// part too long) shows in DARKGRAY, and Enter on it beeps and says why in a notice.
void AskFileNameToWrite(int16_t x, int16_t y, const char* prompt, int16_t maxLength, std::string& name);
// True when the key that answered the question was "Y" or "y"; line2 may be nullptr.
bool AskConfirm(int16_t x, int16_t y, const char* line1, const char* line2);
// Shows one or two lines (line2 may be nullptr) and waits for any key.
void ShowNotice(int16_t x, int16_t y, const char* line1, const char* line2);
// Clears the screen, shows one formatted line (at most 119 characters) and returns at once.
void ShowMessage(int16_t x, int16_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The box for functions that are not there: beeps and waits for a key.
void NotYetAvailable();
