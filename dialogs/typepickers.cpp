// The three type choosers share one walk: a menu of category names ending with a number
// entry, then a menu of the chosen category's types unless it holds only one.
#include "dialogs/typepickers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/generalized.h"
#include "gamedef/engine.h"
#include "gamedef/gamedef.h"
#include "ui/dialogs.h"
#include "ui/menus.h"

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

// Composes a generalized type at (x, y); -1 when cancelled.
using ComposeDialog = int16_t (*)(int16_t x, int16_t y, int16_t current);

// The chooser over `categories` (at most `maxCategories` of them shown); with `compose`, a
// "Generalized..." entry before the number entry opens it on `current`.
int16_t PickType(int16_t x, int16_t y, const char* title, const std::vector<TypeCategory>& categories,
                 size_t maxCategories, ComposeDialog compose = nullptr, int16_t current = 0) {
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
  int16_t picked = NumberedMenu(x2, y2, title, std::span<const char* const>(typeTexts));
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
  return PickType(-1, -1, "Choose a Thing type:", categories, kMaxThingCategories);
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
