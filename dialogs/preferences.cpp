// The preferences menu: nine numbered entries, each opening the chooser or number field of
// one default setting. Nothing is written to the configuration file.
#include "dialogs/preferences.h"

#include <cstdio>
#include <string>

#include "level/texturenames.h"
#include "map/settings.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"
#include "ui/menus.h"
#include "ui/textures.h"

namespace {

// The menu's size, by which a negative position centres it.
constexpr int kMenuWidth = 419;
constexpr int kMenuHeight = 78;
constexpr int kEntryBytes = 80;
constexpr int16_t kLowestHeight = -512;
constexpr int16_t kHighestHeight = 511;

enum class Chooser { WallTexture, Flat, Height };

// One entry: its text (with the current value), how it is changed, where the chooser opens
// relative to the menu, the chooser's prompt and the setting it changes.
struct PreferenceEntry {
  const char* format;
  Chooser chooser;
  int16_t dy;
  const char* prompt;
  std::string MapSettings::*text;
  int16_t MapSettings::*number;
};

const PreferenceEntry kEntries[] = {
    {"Change default Wall Texture    (Current: %s)", Chooser::WallTexture, 34, "Choose Normal Texture", &MapSettings::walltexture, nullptr},
    {"Change default Upper Texture (Current: %s)", Chooser::WallTexture, 34, "Choose Upper Texture ", &MapSettings::uppertexture, nullptr},
    {"Change default Lower Texture (Current: %s)", Chooser::WallTexture, 34, "Choose Lower Texture ", &MapSettings::lowertexture, nullptr},
    {"Change default Floor Texture   (Current: %s)", Chooser::Flat, 44, "Choose a Floor Texture", &MapSettings::floortexture, nullptr},
    {"Change default Ceiling Texture (Current: %s)", Chooser::Flat, 54, "Choose a Ceiling Texture", &MapSettings::ceiltexture, nullptr},
    {"Change default Floor Height    (Current: %d)", Chooser::Height, 64, nullptr, nullptr, &MapSettings::floorheight},
    {"Change default Ceiling Height  (Current: %d)", Chooser::Height, 74, nullptr, nullptr, &MapSettings::ceilheight},
    {"Change default Door Track      (Current: %s)", Chooser::WallTexture, 84, "Choose a Door Track  ", &MapSettings::doortrack, nullptr},
    {"Change default Door Texture    (Current: %s)", Chooser::WallTexture, 94, "Choose a Door Texture", &MapSettings::doortexture, nullptr},
};
constexpr int kEntryCount = sizeof kEntries / sizeof kEntries[0];

std::string EntryText(const PreferenceEntry& entry) {
  char text[kEntryBytes];
  if (entry.number != nullptr) {
    snprintf(text, sizeof text, entry.format, mapSettings.*entry.number);
  } else {
    snprintf(text, sizeof text, entry.format, (mapSettings.*entry.text).c_str());
  }
  return text;
}

void Change(const PreferenceEntry& entry, int16_t x, int16_t y) {
  if (entry.chooser == Chooser::Height) {
    int16_t value = AskNumber(x, y, kLowestHeight, kHighestHeight, mapSettings.*entry.number);
    // Esc gives -32767, below every height the field lets through.
    if (value >= kLowestHeight) mapSettings.*entry.number = value;
    return;
  }
  std::string name = mapSettings.*entry.text;
  if (entry.chooser == Chooser::Flat) {
    PickFlat(x, y, entry.prompt, nameLists.flatNames, name);
  } else {
    PickWallTexture(x, y, entry.prompt, nameLists.wallTextureNames, name);
  }
  if (!name.empty()) mapSettings.*entry.text = name;
}

}  // namespace

void PreferencesMenu(int16_t x, int16_t y) {
  if (x < 0) x = static_cast<int16_t>((screen.screenRight - kMenuWidth) / 2);
  if (y < 0) y = static_cast<int16_t>((screen.screenBottom - kMenuHeight) / 2);
  std::string texts[kEntryCount];
  const char* pointers[kEntryCount];
  for (int i = 0; i < kEntryCount; ++i) {
    texts[i] = EntryText(kEntries[i]);
    pointers[i] = texts[i].c_str();
  }
  int16_t chosen = RunMenu(x, y, "Preferences", kEntryCount, nullptr, pointers, nullptr);
  if (chosen < 1 || chosen > kEntryCount) return;
  const PreferenceEntry& entry = kEntries[chosen - 1];
  Change(entry, static_cast<int16_t>(x + 42), static_cast<int16_t>(y + entry.dy));
}
