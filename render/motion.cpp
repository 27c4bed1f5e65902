// The level in motion as the game moves it: the light effects of the Sector types stepped
// tic by tic (blinking, strobing, glowing, flickering, at the game's rates), the animated
// textures and flats (the game's sequences, or a Boom ANIMATED entry's, as they lie in the
// WAD), and the scrolling walls and flats of the LineDef types that scroll.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "level/texturenames.h"
#include "render/render_work.h"
#include "ui/textures.h"
#include "wad/endian.h"

namespace {

// The light effects, by the low five bits of a Sector's type.
enum LightKind : uint8_t { kFlash = 1, kStrobeFast = 2, kStrobeSlow = 3, kStrobeFastHurts = 4, kGlow = 8,
                           kStrobeSlowSync = 12, kStrobeFastSync = 13, kFlicker = 17 };
constexpr int kStrobeBright = 5, kFastDark = 15, kSlowDark = 35;
constexpr int kFlashBrightMost = 64, kFlashDarkMost = 7;
constexpr int kGlowStep = 8;
constexpr int kFlickerTics = 4, kFlickerStep = 16;

// The game's sequences of animated flats and textures, last and first name; 8 tics a frame.
struct Sequence {
  bool texture;
  const char* last;
  const char* first;
};
const Sequence kSequences[] = {
    {false, "NUKAGE3", "NUKAGE1"},  {false, "FWATER4", "FWATER1"},   {false, "SWATER4", "SWATER1"},
    {false, "LAVA4", "LAVA1"},      {false, "BLOOD3", "BLOOD1"},     {false, "RROCK08", "RROCK05"},
    {false, "SLIME04", "SLIME01"},  {false, "SLIME08", "SLIME05"},   {false, "SLIME12", "SLIME09"},
    {true, "BLODGR4", "BLODGR1"},   {true, "SLADRIP3", "SLADRIP1"},  {true, "BLODRIP4", "BLODRIP1"},
    {true, "FIREWALL", "FIREWALA"}, {true, "GSTFONT3", "GSTFONT1"},  {true, "FIRELAVA", "FIRELAV3"},
    {true, "FIREMAG3", "FIREMAG1"}, {true, "FIREBLU2", "FIREBLU1"},  {true, "ROCKRED3", "ROCKRED1"},
    {true, "BFALL4", "BFALL1"},     {true, "SFALL4", "SFALL1"},      {true, "WFALL4", "WFALL1"},
    {true, "DBRAIN4", "DBRAIN1"},
};
constexpr int kGameSpeed = 8;
// A record of Boom's ANIMATED entry: kind (0 flat, 1 texture, 255 the end), last and first
// name in 9 bytes each, tics per frame.
constexpr size_t kAnimatedRecord = 23;
constexpr uint8_t kAnimatedEnd = 255;

// Scrolling LineDef types: the front side left or right by a unit a tic, by its own offsets,
// and the tagged Sectors' ceilings or floors by the LineDef's length over 32 a tic.
constexpr int16_t kScrollLeft = 48, kScrollRight = 85, kScrollByOffsets = 255;
constexpr int16_t kScrollCeiling = 250, kScrollFloor = 251, kScrollFloorCarry = 253;
constexpr int kScrollShift = 5;

std::string Upper(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<uint8_t>(c)));
  return name;
}

int FirstIndexOf(const std::vector<std::string>& names, const std::string& name, bool last) {
  int found = -1;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (Upper(names[i]) != name) continue;
    found = i;
    if (!last) break;
  }
  return found;
}

// One sequence as it lies in the WAD: the names from its first to its last, in order.
void AddSequence(MotionTables& tables, const std::vector<std::string>& order, bool texture, const std::string& first,
                 const std::string& last, int speed) {
  // The game numbers textures by their first definition, flats by their last entry.
  const int from = FirstIndexOf(order, Upper(first), !texture), to = FirstIndexOf(order, Upper(last), !texture);
  if (from < 0 || to < from + 1 || speed <= 0) return;
  AnimatedSequence sequence;
  sequence.speed = speed;
  for (int i = from; i <= to; ++i) sequence.names.push_back(Upper(order[i]));
  std::vector<AnimatedSequence>& list = texture ? tables.textureSequences : tables.flatSequences;
  std::unordered_map<std::string, AnimatedFrame>& frames = texture ? tables.textureFrames : tables.flatFrames;
  list.push_back(sequence);
  for (int i = from; i <= to; ++i) {
    frames[Upper(order[i])] = AnimatedFrame{static_cast<int>(list.size()) - 1, i};
  }
}

// The lowest light of the Sectors beside one (across its two-sided LineDefs), at most `most`.
int16_t LeastLightAround(const LevelData& level, size_t sector, int16_t most) {
  int16_t least = most;
  for (const LineDef& line : level.lineDefArray) {
    if (!(line.flags & kLineTwoSided)) continue;
    const int16_t a = SectorOfSide(level, line.firstSideDef), b = SectorOfSide(level, line.secondSideDef);
    if (a < 0 || b < 0) continue;
    const int16_t other = size_t(a) == sector ? b : size_t(b) == sector ? a : int16_t(-1);
    if (other >= 0) least = std::min(least, level.sectorArray[other].lightLevel);
  }
  return least;
}

int Random(LevelMotion& motion) {
  motion.seed = motion.seed * 1103515245u + 12345u;
  return static_cast<int>((motion.seed >> 16) & 255);
}

}  // namespace

void StartLevelMotion(LevelMotion& motion, const LevelData& level) {
  motion.tic = 0;
  motion.seed = 1;
  motion.effects.clear();
  motion.light.resize(level.sectorArray.size());
  for (size_t n = 0; n < level.sectorArray.size(); ++n) {
    const Sector& s = level.sectorArray[n];
    motion.light[n] = s.lightLevel;
    LightEffect e;
    e.sector = static_cast<int16_t>(n);
    e.kind = static_cast<uint8_t>(s.type & 31);
    e.most = s.lightLevel;
    switch (e.kind) {
      case kFlash:
        e.least = LeastLightAround(level, n, s.lightLevel);
        e.count = (Random(motion) & kFlashBrightMost) + 1;
        break;
      case kStrobeFast:
      case kStrobeSlow:
      case kStrobeFastHurts:
      case kStrobeSlowSync:
      case kStrobeFastSync: {
        e.least = LeastLightAround(level, n, s.lightLevel);
        if (e.least == e.most) e.least = 0;
        e.darkTics = e.kind == kStrobeSlow || e.kind == kStrobeSlowSync ? kSlowDark : kFastDark;
        const bool sync = e.kind == kStrobeSlowSync || e.kind == kStrobeFastSync;
        e.count = sync ? 1 : (Random(motion) & 7) + 1;
        break;
      }
      case kGlow:
        e.least = LeastLightAround(level, n, s.lightLevel);
        e.rising = false;
        break;
      case kFlicker:
        e.least = static_cast<int16_t>(LeastLightAround(level, n, s.lightLevel) + kFlickerStep);
        e.count = kFlickerTics;
        break;
      default:
        continue;
    }
    motion.effects.push_back(e);
  }
}

bool AdvanceLevelMotion(LevelMotion& motion) {
  ++motion.tic;
  bool changed = false;
  for (LightEffect& e : motion.effects) {
    if (e.sector < 0 || size_t(e.sector) >= motion.light.size()) continue;
    int16_t& light = motion.light[e.sector];
    const int16_t was = light;
    switch (e.kind) {
      case kFlash:
        if (--e.count > 0) break;
        if (light == e.most) {
          light = e.least;
          e.count = (Random(motion) & kFlashDarkMost) + 1;
        } else {
          light = e.most;
          e.count = (Random(motion) & kFlashBrightMost) + 1;
        }
        break;
      case kGlow:
        if (!e.rising) {
          light = static_cast<int16_t>(light - kGlowStep);
          if (light <= e.least) {
            light = static_cast<int16_t>(light + kGlowStep);
            e.rising = true;
          }
        } else {
          light = static_cast<int16_t>(light + kGlowStep);
          if (light >= e.most) {
            light = static_cast<int16_t>(light - kGlowStep);
            e.rising = false;
          }
        }
        break;
      case kFlicker: {
        if (--e.count > 0) break;
        const int amount = (Random(motion) & 3) * kFlickerStep;
        light = light - amount < e.least ? e.least : static_cast<int16_t>(e.most - amount);
        e.count = kFlickerTics;
        break;
      }
      default:  // the strobes
        if (--e.count > 0) break;
        if (light == e.least) {
          light = e.most;
          e.count = kStrobeBright;
        } else {
          light = e.least;
          e.count = e.darkTics;
        }
        break;
    }
    changed = changed || light != was;
  }
  return changed;
}

void LoadMotionTables(MotionTables& tables) {
  if (tables.loaded) return;
  tables.loaded = true;
  const std::vector<std::string> textures = WallTextureNamesInOrder(), flats = FlatNamesInOrder();
  const std::vector<uint8_t>* animated = PictureEntryData("ANIMATED");
  if (animated != nullptr && animated->size() >= kAnimatedRecord) {
    for (size_t at = 0; at + kAnimatedRecord <= animated->size(); at += kAnimatedRecord) {
      const uint8_t* r = animated->data() + at;
      if (r[0] == kAnimatedEnd) break;
      const std::string last(reinterpret_cast<const char*>(r + 1), strnlen(reinterpret_cast<const char*>(r + 1), 8));
      const std::string first(reinterpret_cast<const char*>(r + 10), strnlen(reinterpret_cast<const char*>(r + 10), 8));
      const bool texture = (r[0] & 1) != 0;
      AddSequence(tables, texture ? textures : flats, texture, first, last, ReadLE32(r + 19));
    }
    return;
  }
  for (const Sequence& s : kSequences) AddSequence(tables, s.texture ? textures : flats, s.texture, s.first, s.last, kGameSpeed);
}

std::string AnimatedName(const MotionTables& tables, bool texture, const std::string& name, uint32_t tic) {
  const auto& frames = texture ? tables.textureFrames : tables.flatFrames;
  const auto found = frames.find(name);
  if (found == frames.end()) return name;
  const AnimatedSequence& s = (texture ? tables.textureSequences : tables.flatSequences)[found->second.sequence];
  const size_t count = s.names.size();
  // As the game: the frame shown for the texture numbered i is the sequence's
  // (tic / speed + i) mod its length.
  return s.names[(tic / static_cast<uint32_t>(s.speed) + static_cast<uint32_t>(found->second.number)) % count];
}

void WorkOutScrolls(FrameWork& f, uint32_t tic) {
  const LevelData& level = *f.level;
  f.sideScrollX.assign(level.sideDefArray.size(), 0);
  f.sideScrollY.assign(level.sideDefArray.size(), 0);
  f.flatScrollX.assign(level.sectorArray.size() * 2, 0);
  f.flatScrollY.assign(level.sectorArray.size() * 2, 0);
  const int64_t t = tic;
  for (const LineDef& line : level.lineDefArray) {
    const int16_t side = line.firstSideDef;
    if (line.type == kScrollLeft || line.type == kScrollRight || line.type == kScrollByOffsets) {
      if (!ValidSideDef(level, side)) continue;
      const SideDef& s = level.sideDefArray[side];
      const int64_t dx = line.type == kScrollLeft ? 1 : line.type == kScrollRight ? -1 : -s.xOffset;
      const int64_t dy = line.type == kScrollByOffsets ? s.yOffset : 0;
      f.sideScrollX[side] += dx * t * kFracUnit;
      f.sideScrollY[side] += dy * t * kFracUnit;
      continue;
    }
    if (line.type != kScrollCeiling && line.type != kScrollFloor && line.type != kScrollFloorCarry) continue;
    Vertex a, b;
    if (!LineDefEnds(level, static_cast<int16_t>(&line - level.lineDefArray.data()), a, b)) continue;
    // The flats move the way the LineDef points: the offsets go against it on X, with it on Y.
    const int64_t dx = (int64_t(b.x - a.x) << kFracBits) >> kScrollShift;
    const int64_t dy = (int64_t(b.y - a.y) << kFracBits) >> kScrollShift;
    const size_t ceiling = line.type == kScrollCeiling ? 1 : 0;
    for (size_t n = 0; n < level.sectorArray.size(); ++n) {
      if (level.sectorArray[n].tag != line.tag || line.tag == 0) continue;
      f.flatScrollX[n * 2 + ceiling] -= dx * t;
      f.flatScrollY[n * 2 + ceiling] += dy * t;
    }
  }
}

int FrameTexture(FrameWork& f, const char (&name)[8]) {
  if (f.options->motion == nullptr) return TextureIndex(*f.assets, name);
  LoadMotionTables(f.assets->motion);
  return TextureIndexOf(*f.assets, AnimatedName(f.assets->motion, true, Upper(std::string(name, strnlen(name, 8))),
                                                f.options->motion->tic));
}

int FrameFlat(FrameWork& f, const char (&name)[8]) {
  if (f.options->motion == nullptr) return FlatIndex(*f.assets, name);
  LoadMotionTables(f.assets->motion);
  return FlatIndexOf(*f.assets, AnimatedName(f.assets->motion, false, Upper(std::string(name, strnlen(name, 8))),
                                             f.options->motion->tic));
}
