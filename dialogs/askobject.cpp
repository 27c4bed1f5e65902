// The object number prompts, AskNumber's box with the texts of each kind, and the two vertex
// fields of a new LineDef.
#include "dialogs/askobject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "map/lookup.h"
#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"

namespace {

// Each prompt hides the mouse pointer, draws its panel, then calls EditNumberField in a loop until
// the key that ended the field settles the outcome, and shows the pointer again before returning.
// The single-number prompts return whatever the field left in their value, so the answer given on
// Esc comes from the field. The vertex pair prompt keeps working copies of both numbers and an
// index of the active field, and writes to the caller only once a pair is confirmed. Layout is
// computed in int and narrowed to int16_t at the drawing calls.
constexpr int kCharWidth = 8;  // pixels per character of the built-in font
// The second warning line is exactly 40 characters, so a link panel is at least 40 * 8 + 25 = 345
// pixels wide.
constexpr int kLinkMinimumWidth = 40;  // characters: the warning lines must fit

int Length(const char* text) { return static_cast<int>(strlen(text)); }

bool EndsWithEnter(KeyCode key) { return CharOf(key) == CHAR_ENTER; }
bool EndsWithEsc(KeyCode key) { return CharOf(key) == CHAR_ESC; }
// Left, Right, Tab and Shift+Tab (Tab shares Shift+Tab's scan code) move between the two
// vertex fields.
bool SwitchesField(KeyCode key) {
  KeyCode scan = ScanOf(key);
  return scan == KEY_LEFT || scan == KEY_RIGHT || scan == KEY_SHIFT_TAB;
}

// With no vertices `last` is -1, and then no number passes.
bool Exists(int16_t vertex, int16_t last) { return vertex >= 0 && vertex <= last; }

// One vertex field of AskVertexPair: its panel and the number, grey when it cannot be used.
void DrawVertexField(int x, int y, int16_t value, bool usable) {
  SunkenPanel(I16(x), I16(y), I16(x + 61), I16(y + 13));
  UseColor(usable ? LIGHTGRAY : DARKGRAY);
  PrintAt(I16(x + 4), I16(y + 3), "%d", value);
}

}  // namespace

int16_t AskObjectIndex(int16_t x, int16_t y, int16_t objectType, int16_t proposed) {
  const int16_t last = LastObjectNumber(objectType);
  char prompt[80];
  snprintf(prompt, sizeof prompt, "Enter a %s Value between 0 and %d:", ObjectTypeNameOf(objectType),
           last);
  return AskNumber(x, y, NumberPrompt{prompt}, 0, last, proposed);
}

int16_t AskObjectLink(int16_t x, int16_t y, int16_t objectType, bool noneAllowed, int16_t proposed) {
  const int16_t last = LastObjectNumber(objectType);
  char prompt[80];
  snprintf(prompt, sizeof prompt, "Enter a %s Value between 0 and %d%c", ObjectTypeNameOf(objectType),
           last, noneAllowed ? ',' : ':');
  const NumberPrompt box{prompt,
                         noneAllowed ? "or -1 for none:" : nullptr,
                         {"Warning: modifying the cross-references", "between some objects may crash the game."},
                         kLinkMinimumWidth};
  return AskNumber(x, y, box, noneAllowed ? int16_t(-1) : int16_t(0), last, proposed);
}

bool AskVertexPair(int16_t x, int16_t y, const char* title, int16_t* first, int16_t* second) {
  HiddenPointer hidden;
  const int16_t last = static_cast<int16_t>(levelData.vertexCount() - 1);
  char prompt[80];
  snprintf(prompt, sizeof prompt, "Enter two numbers between 0 and %d:", last);
  int width = std::max(Length(title), Length(prompt));
  int left = x < 0 ? (screen.screenRight - kCharWidth * width - 25) / 2 : x;
  int top = y < 0 ? (screen.screenBottom - 75) / 2 : y;
  RaisedPanel(I16(left), I16(top), I16(left + kCharWidth * width + 25), I16(top + 75));
  UseColor(BLACK);
  PrintAt(I16(left + 10), I16(top + 36), "From this Vertex");
  PrintAt(I16(left + 180), I16(top + 36), "To this Vertex");
  UseColor(WHITE);
  PrintAt(I16(left + 10), I16(top + 8), "%s", title);
  PrintAt(I16(left + 10), I16(top + 18), "%s", prompt);

  int16_t values[2] = {*first, *second};
  const int fieldX[2] = {left + 10, left + 180};
  const int fieldY = top + 48;
  int active = 0;
  bool confirmed = false;
  for (;;) {
    DrawVertexField(fieldX[0], fieldY, values[0], Exists(values[0], last));
    DrawVertexField(fieldX[1], fieldY, values[1], Exists(values[1], last) && values[1] != values[0]);
    int16_t edited = values[active];
    KeyCode key = EditNumberField(I16(fieldX[active]), I16(fieldY), &edited, 0, last);
    if (EndsWithEsc(key)) break;
    values[active] = edited;
    // Both ends on one vertex would make a LineDef of no length: such a pair is refused.
    bool valid = Exists(values[0], last) && Exists(values[1], last) && values[0] != values[1];
    if (SwitchesField(key)) {
      active = 1 - active;
    } else if (EndsWithEnter(key) && active == 0) {
      active = 1;
    } else if (EndsWithEnter(key) && valid) {
      confirmed = true;
      break;
    } else {
      ErrorBeep();
    }
  }
  if (confirmed) {
    *first = values[0];
    *second = values[1];
  }
  return confirmed;
}
