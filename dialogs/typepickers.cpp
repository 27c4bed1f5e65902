// The three type choosers share one walk: a menu of category names ending with a number
// entry, then a menu of the chosen category's types unless it holds only one.
#include "dialogs/typepickers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/generalized.h"
#include "gamedef/engine.h"
#include "gamedef/gamedef.h"
#include "render/render.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"
#include "ui/menus.h"
#include "ui/textures.h"
#include "wad/endian.h"

namespace {

constexpr int16_t kCancelled = -1;
constexpr int kMaxTypesShown = 30;  // types of one category in the second menu
// Categories in the first menu; the Sector menu leaves room for its number entry.
constexpr size_t kMaxThingCategories = 30;
constexpr size_t kMaxLineDefCategories = 30;
constexpr size_t kMaxSectorCategories = 29;
constexpr int16_t kHighestType = 32767;
const char* const kDecimalEntry = "(Enter a Decimal Value)";
const char* const kGeneralizedEntry = "Generalized...";

// One category as the choosers see it: its name, and its types with their menu texts.
struct TypeChoice {
  int16_t type;
  const char* text;
};
struct TypeCategory {
  const char* name;
  std::vector<TypeChoice> types;
};

// What goes beside the menu of a category's types: nothing, or the sprite of the type
// highlighted.
struct TypePreview {
  bool sprites = false;
  const std::vector<TypeChoice>* types = nullptr;  // the category's, set when its menu opens
  std::vector<std::string> spriteNames;
};

// The sprite area beside the menu, in pixels.
constexpr int kSpriteArea = 160;
constexpr int kPreviewGap = 8;

// The sprite of the highlighted Thing type, drawn by the sprite viewer's painter in a box
// beside the menu (right of it, or left where the screen has no room). Only in a 256-colour
// mode: the game's palette is needed.
void DrawThingSprite(int16_t entry, int16_t x1, int16_t y1, int16_t x2, int16_t, void* context) {
  const TypePreview& preview = *static_cast<const TypePreview*>(context);
  if (screen.screenMode >= 0 || preview.types == nullptr) return;
  const int width = kSpriteArea + 22;
  const int height = kSpriteArea + 32;
  int left = x2 + kPreviewGap;
  if (left + width > screen.screenRight) left = x1 - kPreviewGap - width;
  if (left < 0) return;
  const int top = std::max(0, std::min<int>(y1, screen.screenBottom - height));
  RaisedPanel(I16(left), I16(top), I16(left + width), I16(top + height));
  const int innerX = left + 11, innerY = top + 11;
  SunkenPanel(I16(innerX - 1), I16(innerY - 1), I16(innerX + kSpriteArea), I16(innerY + kSpriteArea));
  if (entry < 0 || static_cast<size_t>(entry) >= preview.types->size()) return;
  const std::string sprite = ThingSpriteEntry((*preview.types)[static_cast<size_t>(entry)].type, preview.spriteNames);
  UseColor(WHITE);
  if (sprite.empty()) {
    PrintAt(I16(innerX), I16(innerY + kSpriteArea + 6), "No sprite");
    return;
  }
  PrintAt(I16(innerX), I16(innerY + kSpriteArea + 6), "%s", sprite.c_str());
  const std::vector<uint8_t>* data = PictureEntryData(sprite);
  if (data == nullptr || data->size() < 8) return;
  // Centred in the area; a larger sprite is cut at its right and bottom edges.
  const int spriteWidth = ReadLE16(data->data()), spriteHeight = ReadLE16(data->data() + 2);
  const int x = innerX + std::max(0, (kSpriteArea - spriteWidth) / 2);
  const int y = innerY + std::max(0, (kSpriteArea - spriteHeight) / 2);
  viewerState.discardAfterDraw = true;
  PlotPicture(I16(x), I16(y), I16(innerX + kSpriteArea - 1), I16(innerY + kSpriteArea - 1), sprite);
}

// Composes a generalized type at (x, y); -1 when cancelled.
using ComposeDialog = int16_t (*)(int16_t x, int16_t y, int16_t current);

// The chooser over `categories` (at most `maxCategories` of them shown); with `compose`, a
// "Generalized..." entry before the number entry opens it on `current`; with `preview`, the
// menu of a category's types shows what it says beside it.
int16_t PickType(int16_t x, int16_t y, const char* title, const std::vector<TypeCategory>& categories,
                 size_t maxCategories, ComposeDialog compose = nullptr, int16_t current = 0,
                 TypePreview* preview = nullptr) {
  const size_t shown = std::min(categories.size(), compose != nullptr ? maxCategories - 1 : maxCategories);
  std::vector<const char*> texts;
  for (size_t i = 0; i < shown; ++i) texts.push_back(categories[i].name);
  if (compose != nullptr) texts.push_back(kGeneralizedEntry);
  texts.push_back(kDecimalEntry);
  const int16_t x2 = x < 0 ? x : static_cast<int16_t>(x + 10);
  const int16_t y2 = y < 0 ? y : static_cast<int16_t>(y + 10);

  int16_t choice = NumberedMenu(x, y, title, std::span<const char* const>(texts));
  if (choice < 1) return kCancelled;
  if (compose != nullptr && static_cast<size_t>(choice) == shown + 1) return compose(x2, y2, current);
  if (static_cast<size_t>(choice) > shown) {
    int16_t value = AskNumber(x2, y2, 0, kHighestType, 0);
    // 0 counts as a cancel like Esc's -32767: a typed type must be positive.
    return value < 1 ? kCancelled : value;
  }
  const std::vector<TypeChoice>& types = categories[choice - 1].types;
  const size_t count = std::min(types.size(), static_cast<size_t>(kMaxTypesShown));
  if (count == 0) return kCancelled;
  if (count == 1) return types[0].type;
  std::vector<const char*> typeTexts;
  for (size_t i = 0; i < count; ++i) typeTexts.push_back(types[i].text);
  int16_t picked = 0;
  if (preview != nullptr && preview->sprites) {
    preview->types = &types;
    picked = NumberedMenu(x2, y2, title, std::span<const char* const>(typeTexts), DrawThingSprite, preview);
  } else {
    picked = NumberedMenu(x2, y2, title, std::span<const char* const>(typeTexts));
  }
  if (picked < 1 || static_cast<size_t>(picked) > count) return kCancelled;
  return types[picked - 1].type;
}

// The Sector composer for the bits the game definition knows.
int16_t ComposeSectorUnderDefinition(int16_t x, int16_t y, int16_t current) {
  return ComposeGeneralizedSector(x, y, current, SectorBitsKnown());
}

}  // namespace

int16_t PickThingType() {
  std::vector<TypeCategory> categories;
  for (const ThingCategory& category : gameDef.thingCategories) {
    TypeCategory c{category.name.c_str(), {}};
    for (const ThingDef& thing : category.things) c.types.push_back({thing.type, thing.name.c_str()});
    categories.push_back(std::move(c));
  }
  // The sprite of each type beside the list, so that monsters and items are picked by sight.
  TypePreview preview;
  preview.sprites = true;
  preview.spriteNames = SpriteEntryNames();
  return PickType(-1, -1, "Choose a Thing type:", categories, kMaxThingCategories, nullptr, 0, &preview);
}

int16_t PickLineDefType(int16_t x, int16_t y) { return PickLineDefTypeFor(x, y, 0); }

int16_t PickLineDefTypeFor(int16_t x, int16_t y, int16_t current) {
  std::vector<TypeCategory> categories;
  for (const LineDefCategory& category : gameDef.lineDefCategories) {
    TypeCategory c{category.name.c_str(), {}};
    for (const LineDefTypeDef& type : category.types) c.types.push_back({type.type, type.longText.c_str()});
    categories.push_back(std::move(c));
  }
  return PickType(x, y, "Choose a LineDef type:", categories, kMaxLineDefCategories,
                  GeneralizedLineDefsKnown() ? ComposeGeneralizedLineDef : nullptr, current);
}

int16_t PickSectorType(int16_t x, int16_t y) { return PickSectorTypeFor(x, y, 0); }

int16_t PickSectorTypeFor(int16_t x, int16_t y, int16_t current) {
  std::vector<TypeCategory> categories;
  for (const SectorCategory& category : gameDef.sectorCategories) {
    TypeCategory c{category.name.c_str(), {}};
    for (const SectorTypeDef& type : category.types) c.types.push_back({type.type, type.longText.c_str()});
    categories.push_back(std::move(c));
  }
  return PickType(x, y, "Choose a Sector type:", categories, kMaxSectorCategories,
                  SectorBitsKnown() != SectorBits::Vanilla ? ComposeSectorUnderDefinition : nullptr, current);
}
