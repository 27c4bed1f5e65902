// Texture alignment along a chain of LineDefs: the walk that picks the side used on each
// LineDef and its texture, the X and Y rules over that walk, the offset box and the menus.
#include "ops/align.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/fatal.h"
#include "level/level.h"
#include "nodes/nodes.h"
#include "level/store.h"
#include "ops/lineops.h"
#include "platform/keys.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"
#include "ui/menus.h"
#include "ui/textures.h"

namespace {

// The largest initial offset on Y.
constexpr int16_t kLargestYOffset = 127;


// One LineDef of the chain as the alignment sees it.
struct ChainStep {
  int16_t lineDef = -1;
  int16_t side = -1;     // the SideDef along which the chain runs; -1: skipped
  // True when the chain runs along the LineDef from startVertex to endVertex; set even where that
  // side turns out to be missing.
  bool firstSide = true;
  std::string texture;   // empty when its normal, upper and lower textures are all missing
};

// The steps of the chain in the order of selection, or none when two neighbours share no
// vertex (after the notice) or the chain has fewer than two LineDefs.
std::optional<std::vector<ChainStep>> WalkChain(const MarkList& selection) {
  // MarkList holds the newest selection first, so reading it backwards gives the order in which
  // the LineDefs were picked.
  std::vector<int16_t> chain(selection.rbegin(), selection.rend());
  if (chain.size() < 2) return std::nullopt;
  std::vector<ChainStep> steps;
  for (size_t i = 0; i < chain.size(); ++i) {
    const int16_t l = chain[i];
    const bool last = i + 1 == chain.size();
    // Each LineDef is matched with its successor, the last one with its predecessor. The check for
    // two LineDefs above is what keeps chain[i - 1] in range.
    const int16_t joint = SharedVertex(l, last ? chain[i - 1] : chain[i + 1]);
    if (joint < 0) return std::nullopt;
    const LineDef& line = levelData.lineDefArray[l];
    ChainStep step;
    step.lineDef = l;
    // The joint is where the chain leaves a LineDef, but where it enters the last one, hence the
    // opposite tests. For 1->2, 3->2, 3->4 the joints are 2, 3 and 3, which picks the first,
    // second and first side.
    step.firstSide = last ? line.startVertex == joint : line.endVertex == joint;
    const int16_t side = step.firstSide ? line.firstSideDef : line.secondSideDef;
    if (ValidSideDef(side)) {
      step.side = side;
      const SideDef& record = levelData.sideDefArray[side];
      for (const char* field : {record.normalTexture, record.upperTexture, record.lowerTexture}) {
        // A name of the full 8 characters has no terminating zero, so the length must be bounded.
        std::string name(field, strnlen(field, 8));
        if (name != "-") {
          step.texture = name;
          break;
        }
      }
    }
    steps.push_back(step);
  }
  return steps;
}

// Texture sizes looked up once per name for one alignment.
struct TextureSizes {
  // Failed lookups are kept too, as nullopt, so an unknown name is not searched for again.
  std::map<std::string, std::optional<TextureDef>> known;
  // Null for a texture that is unknown or has no positive size, so callers may divide by width and
  // height. The pointer stays good during later calls, since a std::map does not move its entries
  // when it grows.
  const TextureDef* Find(const std::string& name) {
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(name, FindTextureDef(name)).first;
    const std::optional<TextureDef>& def = it->second;
    return def && def->width > 0 && def->height > 0 ? &*def : nullptr;
  }
};

// 0 <= result < modulus for any value.
int32_t Remainder(int32_t value, int32_t modulus) {
  // In C++ the remainder takes the sign of the value: -24 % 128 is -24, which becomes 104.
  int32_t r = value % modulus;
  return r < 0 ? r + modulus : r;
}

int16_t LengthOf(int16_t lineDef) {
  const LineDef& line = levelData.lineDefArray[lineDef];
  if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) return 0;
  const Vertex& a = levelData.vertexArray[line.startVertex];
  const Vertex& b = levelData.vertexArray[line.endVertex];
  return static_cast<int16_t>(RoundedLength(int(b.x) - a.x, int(b.y) - a.y));
}

// A new offset for one SideDef; applied only once the whole chain was worked out.
struct NewOffset {
  int16_t side;
  int16_t value;
};

void ApplyOffsets(const std::vector<NewOffset>& offsets, bool onX) {
  for (const NewOffset& change : offsets) {
    // The whole record is copied and written back through SetSideDef, so the side's other fields
    // keep their values.
    SideDef side = levelData.sideDefArray[change.side];
    (onX ? side.xOffset : side.yOffset) = change.value;
    SetSideDef(levelData, change.side, side);
  }
  MarkLevelChanged(levelData);
}

void RunAlignMenu(const MarkList& selection, const char* title, const char* const (&texts)[4],
                  bool (*align)(const MarkList&, bool, bool)) {
  int16_t x = static_cast<int16_t>((screen.screenRight - 381) / 2);
  int16_t y = static_cast<int16_t>((screen.screenBottom - 74) / 2);
  // The texts must come in the order of these cases: the first flag is checkTextures, the second
  // askOffset. A result that matches no case changes nothing.
  switch (NumberedMenu(x, y, title, {texts[0], texts[1], texts[2], texts[3]})) {
    case 1: align(selection, true, false); break;
    case 2: align(selection, true, true); break;
    case 3: align(selection, false, false); break;
    case 4: align(selection, false, true); break;
    default: break;
  }
}

}  // namespace

int16_t AskInitialOffset(int16_t max) {
  char prompt[80];
  snprintf(prompt, sizeof prompt, "Enter initial offset between 0 and %d", max);
  const int n = static_cast<int>(strlen(prompt));
  // 8 * (n + 1) + 17 equals the panel's width of 8 * n + 25 below, so the box is centred: the 38
  // characters of the prompt for 127 make it 329 wide.
  const int16_t x = static_cast<int16_t>((screen.screenRight - 8 * (n + 1) - 17) / 2);
  const int16_t y = static_cast<int16_t>((screen.screenBottom - 55) / 2);
  HiddenPointer hidden;
  RaisedPanel(x, y, static_cast<int16_t>(x + 8 * n + 25), static_cast<int16_t>(y + 55));
  UseColor(WHITE);
  PrintAt(static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 8), "%s", prompt);
  int16_t value = 0;
  for (;;) {
    int16_t shown = value;
    const KeyCode key = EditNumberField(static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 28), &value, 0, max);
    const int character = key & 0xff;
    if (character == CHAR_ENTER) break;
    if (character == CHAR_ESC) {
      // -1 lies outside the permitted range, so ChainAlignX and ChainAlignY can tell Esc from an
      // offset of 0 and give up before changing a side.
      value = -1;
      break;
    }
    // Arrows and Tab end the field with any number typed; only Enter and Esc leave the box.
    ErrorBeep();
    // A number out of range is dropped for the one shown before this edit, so the next round
    // starts from a valid value.
    if (value < 0 || value > max) value = shown;
  }
  return value;
}

int16_t SideReferenceHeight(int16_t sideDef) {
  if (!ValidSideDef(sideDef)) return 0;
  int16_t other = -1;
  // Searches the LineDefs from the start on each call; the first one that uses the side decides
  // which side lies across.
  for (const LineDef& line : levelData.lineDefArray) {
    if (line.firstSideDef == sideDef) {
      other = line.secondSideDef;
      break;
    }
    if (line.secondSideDef == sideDef) {
      other = line.firstSideDef;
      break;
    }
  }
  const int16_t sector = levelData.sideDefArray[sideDef].sector;
  if (!ValidSector(sector)) return 0;
  const Sector& own = levelData.sectorArray[sector];
  if (ValidSideDef(other) && ValidSector(levelData.sideDefArray[other].sector)) {
    const Sector& across = levelData.sectorArray[levelData.sideDefArray[other].sector];
    // With an own floor of 0 and ceiling of 128, a ceiling of 96 across gives 96. One at 0, as
    // with a closed door, or at 160 leaves 128.
    if (across.ceilingHeight < own.ceilingHeight && across.ceilingHeight > own.floorHeight) {
      return across.ceilingHeight;
    }
  }
  return own.ceilingHeight;
}

bool ChainAlignY(const MarkList& selection, bool checkTextures, bool askOffset) {
  std::optional<std::vector<ChainStep>> steps = WalkChain(selection);
  if (!steps) return false;
  TextureSizes sizes;
  std::vector<NewOffset> offsets;
  bool first = true;
  int32_t initial = 0, reference = 0;
  std::string remembered;
  for (const ChainStep& step : *steps) {
    // Skipped steps leave `remembered` alone, so the same texture on both sides of a gap still
    // counts as unchanged.
    if (step.side < 0 || step.texture.empty()) continue;
    if (first) {
      if (askOffset) {
        initial = AskInitialOffset(kLargestYOffset);
        if (initial < 0) return false;
      }
      reference = SideReferenceHeight(step.side);
      offsets.push_back({step.side, static_cast<int16_t>(initial)});
      first = false;
    } else if (step.texture == remembered || !checkTextures) {
      if (const TextureDef* def = sizes.Find(step.texture)) {
        // With a reference of 128 and no initial offset, a side at 96 gets 32; one at 152 gives
        // -24, which wraps to 104 for a texture 128 high.
        int32_t y = reference + initial - SideReferenceHeight(step.side);
        offsets.push_back({step.side, static_cast<int16_t>(Remainder(y, def->height))});
      }
    } else {
      // No offset is recorded here, so this side keeps the one it has.
      reference = SideReferenceHeight(step.side);
    }
    remembered = step.texture;
  }
  // Reached only after the whole chain was worked out; a broken chain or Esc returns earlier with
  // every side untouched.
  ApplyOffsets(offsets, false);
  return true;
}

bool ChainAlignX(const MarkList& selection, bool checkTextures, bool askOffset) {
  std::optional<std::vector<ChainStep>> steps = WalkChain(selection);
  if (!steps) return false;
  TextureSizes sizes;
  std::vector<NewOffset> offsets;
  bool first = true;
  // `offset` and `length` belong to the last side aligned; their sum is where the next one
  // continues.
  int32_t offset = 0, length = 0;
  std::string remembered;
  for (const ChainStep& step : *steps) {
    if (step.side < 0) continue;
    if (step.texture.empty()) {
      // A side without a texture breaks the run: with both at 0 the next textured side starts at
      // 0, whether or not textures are checked.
      offset = length = 0;
      continue;
    }
    const TextureDef* def = sizes.Find(step.texture);
    if (first) {
      first = false;
      if (def == nullptr) {
        offset = length = 0;
        continue;
      }
      int32_t initial = 0;
      if (askOffset) {
        // The limit is one less than the texture's width, as a larger offset would only repeat the
        // pattern.
        initial = AskInitialOffset(static_cast<int16_t>(def->width - 1));
        if (initial < 0) return false;
      }
      offset = initial;
      length = LengthOf(step.lineDef);
      offsets.push_back({step.side, static_cast<int16_t>(step.firstSide ? offset : def->width - offset)});
    } else {
      // A texture of unknown size leaves the running values as they are, so the next side
      // continues from the last one aligned.
      if (def == nullptr) continue;
      // For a width of 128 and sides 100 and 60 long, the offsets run 0, 100, then 160 - 128 = 32.
      // `length` must still be the previous side's here, so it is replaced only afterwards.
      offset = step.texture == remembered || !checkTextures ? Remainder(offset + length, def->width) : 0;
      offsets.push_back({step.side, static_cast<int16_t>(offset)});
      length = LengthOf(step.lineDef);
    }
    remembered = step.texture;
  }
  ApplyOffsets(offsets, true);
  return true;
}

void AlignYMenu(const MarkList& selection) {
  static const char* const kTexts[4] = {
      "Align Y with Texture checking", "Align Y with Texture checking and Initial offset",
      "Align Y without Texture checking", "Align Y without Texture checking and Initial offset"};
  // Both flags are bool, so swapping them in ChainAlignY would still compile but mix up the menu's
  // choices.
  RunAlignMenu(selection, "Y Texture Alignment", kTexts, ChainAlignY);
}

// Choices 2 and 4 ask for an offset limited by the first side's texture width, where the Y menu
// has a fixed limit.
void AlignXMenu(const MarkList& selection) {
  static const char* const kTexts[4] = {
      "Align X with Texture checking", "Align X with Texture checking and Initial offset",
      "Align X without Texture checking", "Align X without Texture checking and Initial offset"};
  RunAlignMenu(selection, "X Texture Alignment", kTexts, ChainAlignX);
}
