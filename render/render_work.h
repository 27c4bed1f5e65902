// Inside the renderer: fixed-point numbers and binary angles as the game computes with them,
// the trigonometric and projection tables, the decoded pictures, and the working state of
// one frame that the phases (walls, planes, sprites) share.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "nodes/nodes.h"
#include "render/render.h"

// ---- Numbers --------------------------------------------------------------------------------

using Fixed = int32_t;  // 16.16
using Angle = uint32_t;  // binary angle: 2^32 per full turn

inline constexpr int kFracBits = 16;
inline constexpr Fixed kFracUnit = 1 << kFracBits;
inline constexpr Fixed kFixedMax = std::numeric_limits<Fixed>::max();
inline constexpr Fixed kFixedMin = std::numeric_limits<Fixed>::min();
inline constexpr Angle kAng45 = 0x20000000u;
inline constexpr Angle kAng90 = 0x40000000u;
inline constexpr Angle kAng180 = 0x80000000u;
inline constexpr Angle kAng270 = 0xc0000000u;

inline Fixed FixedMul(Fixed a, Fixed b) { return static_cast<Fixed>((int64_t(a) * b) >> kFracBits); }
// a / b in 16.16; the largest value of the right sign when the quotient does not fit.
inline Fixed FixedDiv(Fixed a, Fixed b) {
  if ((std::abs(int64_t(a)) >> 14) >= std::abs(int64_t(b))) return (a ^ b) < 0 ? kFixedMin : kFixedMax;
  return static_cast<Fixed>((int64_t(a) << kFracBits) / b);
}
inline Fixed ToFixed(int value) { return static_cast<Fixed>(uint32_t(value) << kFracBits); }

// ---- Tables -----------------------------------------------------------------------------------

// The game's light model: 16 light levels, 32 colour maps, the distance tables' sizes.
inline constexpr int kLightLevels = 16;
inline constexpr int kLightSegShift = 4;
inline constexpr int kColorMaps = 32;
inline constexpr int kMaxLightScale = 48;
inline constexpr int kLightScaleShift = 12;
inline constexpr int kMaxLightZ = 128;
inline constexpr int kLightZShift = 20;
// The game's slope table: tangents 0..1 in 2048 steps.
inline constexpr int kSlopeRange = 2048;
inline constexpr int kSlopeBits = 11;
// Wall heights are worked out in 20.12 fixed point.
inline constexpr int kHeightBits = 12;
inline constexpr int kHeightUnit = 1 << kHeightBits;

// Sines and tangents of "fine" angles: 2^fineBits of them per full turn. The game uses 13
// bits; wide screens use more, so that neighbouring columns keep angles of their own.
struct TrigTables {
  int fineBits = 0;
  int fineCount = 0;
  int toFineShift = 0;             // binary angle >> toFineShift = fine angle
  std::vector<Fixed> sine;         // fineCount * 5 / 4 entries: the cosine is sine + fineCount / 4
  std::vector<Fixed> tangent;      // fineCount / 2 entries, from -90 to +90 degrees
  Fixed Sin(Angle a) const { return sine[a >> toFineShift]; }
  Fixed Cos(Angle a) const { return sine[(a >> toFineShift) + fineCount / 4]; }
};
// The tables of that precision, made on first use and kept.
const TrigTables& TrigTablesOf(int fineBits);
// atan of i / 2048 as a binary angle, i = 0..2048.
Angle TanToAngle(int i);
// The game's slope of num / den for the table above (both not negative).
int SlopeDiv(uint32_t num, uint32_t den);

// ---- Pictures ---------------------------------------------------------------------------------

// A run of drawn pixels in one column of a picture.
struct PicturePost {
  int16_t top = 0;
  int16_t length = 0;
};

// A wall texture or a sprite, column by column. Holes of a texture read as index 0 when it is
// drawn as a solid wall; masked drawing draws only the posts.
struct ColumnPicture {
  int width = 0;
  int height = 0;
  int widthMask = -1;   // width - 1 when the width is a power of two, else -1
  int heightMask = -1;  // the same for the height
  int16_t leftOffset = 0;  // sprites: where the picture's origin lies
  int16_t topOffset = 0;
  std::vector<uint8_t> pixels;           // column by column, height bytes each
  std::vector<std::vector<PicturePost>> posts;  // per column
  int ColumnIndex(int64_t column) const {
    if (widthMask >= 0) return static_cast<int>(column & widthMask);
    int64_t c = column % width;
    return static_cast<int>(c < 0 ? c + width : c);
  }
  const uint8_t* Column(int64_t column) const {
    return pixels.data() + static_cast<size_t>(ColumnIndex(column)) * height;
  }
};

struct FlatPicture {
  uint8_t pixels[64 * 64] = {};
};

// The first frame of a Thing's sprite in the eight directions it can be seen from.
struct SpriteFrame {
  int picture[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // index into RenderAssets::sprites
  bool flipped[8] = {};
  bool rotates = false;
};

// How the game shows a Thing type: its sprite and the frame it is spawned with.
struct ThingLook {
  char sprite[5] = {};
  char frame = 'A';
  bool bright = false;    // drawn at full light
  bool hanging = false;   // hangs from the ceiling
  bool monster = false;
  bool shadow = false;    // drawn as the game's fuzz
  bool editorOnly = false;  // the game draws nothing there (starts, teleport exits)
  int16_t height = 0;     // for hanging Things: how far below the ceiling its origin is
};
// The look of a Thing type, or nullptr for types the game does not draw.
const ThingLook* ThingLookOf(int16_t type);

// The animated textures and flats: each sequence's names in the WAD's order, and for each name
// its sequence and its number in that order.
struct AnimatedSequence {
  std::vector<std::string> names;
  int speed = 8;  // tics a frame
};
struct AnimatedFrame {
  int sequence = 0;
  int number = 0;
};
struct MotionTables {
  bool loaded = false;
  std::vector<AnimatedSequence> textureSequences, flatSequences;
  std::unordered_map<std::string, AnimatedFrame> textureFrames, flatFrames;
};
// Reads the sequences once: Boom's ANIMATED entry when the WAD has one, else the game's.
void LoadMotionTables(MotionTables& tables);
// The name shown at `tic` for a texture or flat name (upper case); the name itself when it is
// not animated.
std::string AnimatedName(const MotionTables& tables, bool texture, const std::string& name, uint32_t tic);

// Everything decoded from the WAD, by name, kept until ResetRenderer.
struct RenderAssets {
  MotionTables motion;
  bool loaded = false;
  std::vector<uint8_t> colormaps;    // 34 * 256; shade 0 (bright) .. 31, then the others
  std::vector<uint8_t> palette;      // 256 * 3
  std::vector<ColumnPicture> textures;  // [0] is the checker for missing textures
  std::unordered_map<std::string, int> textureByName;  // -1: known to be missing
  std::vector<FlatPicture> flats;              // [0] is the checker for missing flats
  std::unordered_map<std::string, int> flatByName;
  std::vector<ColumnPicture> sprites;
  std::unordered_map<std::string, int> spriteByName;
  std::unordered_map<int, SpriteFrame> frameByType;  // by Thing type, made on first use
  std::vector<std::string> spriteEntries;  // the names between S_START and S_END
  int skyTexture = 0;
  std::string skyName;
  uint8_t tint[256] = {};      // each colour lifted towards the highlight colour
  uint8_t markTint[256] = {};  // and towards the colour of the picked surfaces
};

// Reads the colour tables and the sprite list once (after ResetRenderer again).
void LoadAssetsOnce(RenderAssets& assets);
// The texture of an 8-character name: an index into assets.textures, 0 (the checker) when the
// name is unknown or its definition damaged, -1 for "-" or an empty name (no texture).
int TextureIndex(RenderAssets& assets, const char (&name)[8]);
int TextureIndexOf(RenderAssets& assets, const std::string& name);
// The flat of a name: an index into assets.flats, 0 when missing.
int FlatIndex(RenderAssets& assets, const char (&name)[8]);
int FlatIndexOf(RenderAssets& assets, const std::string& name);
// The sprite frame of a Thing type; nullptr when the type has none or its pictures are missing.
const SpriteFrame* SpriteFrameOf(RenderAssets& assets, int16_t type);
// Whether a flat name is the sky's.
bool IsSkyFlat(const char (&name)[8]);

// ---- The tree ----------------------------------------------------------------------------------

// A seg of the tree (or of the plain list a level without one is drawn from) in map units.
struct ViewSeg {
  Fixed x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Angle angle = 0;
  Fixed offset = 0;
  int16_t lineDef = -1;
  int16_t side = 0;
};

struct ViewSubsector {
  int32_t firstSeg = 0;
  int32_t segCount = 0;
};

struct ViewNode {
  Fixed x = 0, y = 0, dx = 0, dy = 0;
  Fixed box[2][4] = {};  // per child: top, bottom, left, right
  int32_t child[2] = {}; // per child (0 right/front, 1 left/back): node index, or ~subsector
};

struct ViewTree {
  bool built = false;     // the level store's shape below was turned into a tree
  bool savedWanted = false;  // the map was unchanged, so the saved tree was asked for
  bool saved = false;     // it is the tree saved with the level (the map is unchanged since)
  bool usable = false;    // the tree could be read or the builder finished
  std::vector<ViewSeg> segs;
  std::vector<ViewSubsector> subsectors;
  std::vector<ViewNode> nodes;
  int32_t root = -1;      // node index; -1 with one subsector
  // The shape the tree was built from.
  std::vector<Vertex> vertices;
  std::vector<int32_t> lineKeys;  // vertices, sides and the sides' Sectors of each LineDef
};

// Brings the tree up to date with the level's shape: the tree saved with it while its map is
// unchanged and that tree is sound, else one the node builder makes.
void UpdateViewTree(ViewTree& tree, const LevelData& level);
// Segs of every LineDef side of `level`, for drawing without a tree.
void PlainSegs(const LevelData& level, std::vector<ViewSeg>& segs);
// The side of the node's line the point is on: 0 in front (right), 1 behind.
int PointOnNodeSide(Fixed x, Fixed y, const ViewNode& node);

// ---- One frame ----------------------------------------------------------------------------------

inline constexpr int kSilBottom = 1;
inline constexpr int kSilTop = 2;
inline constexpr int16_t kNoColumn = std::numeric_limits<int16_t>::max();

struct DrawSeg {
  const ViewSeg* seg = nullptr;
  int x1 = 0, x2 = 0;
  Fixed scale1 = 0, scale2 = 0, scaleStep = 0;
  int silhouette = 0;
  Fixed bottomSilHeight = 0;  // a sprite whose bottom is at or above this is not clipped below
  Fixed topSilHeight = 0;     // one whose top is at or below this is not clipped above
  // The rows that clip sprites behind the seg, saved in the frame's openings: row of column x
  // at openings[topClip + x]; or every row (a solid wall); or none.
  bool topSaved = false, bottomSaved = false;
  bool topClipsAll = false, bottomClipsAll = false;
  int32_t topClip = 0, bottomClip = 0;
  // The masked middle texture's column per x at openings[maskedColumns + x], kNoColumn once drawn.
  bool masked = false;
  int32_t maskedColumns = 0;
  int16_t frontSector = -1, backSector = -1;
  int16_t sideDef = -1;
};

struct VisPlane {
  Fixed height = 0;
  int flat = 0;      // index into assets.flats; -1 for the sky
  int light = 0;
  int16_t sector = -1;
  bool ceiling = false;
  int minX = 0, maxX = -1;
  int32_t columns = 0;  // offset into the frame's plane columns: top and bottom per column
};

struct VisSprite {
  int x1 = 0, x2 = 0;
  Fixed gx = 0, gy = 0, gz = 0, gzt = 0;
  Fixed startFrac = 0, xiscale = 0;
  Fixed scale = 0;        // vertical scale (the one compared with the walls')
  Fixed textureMid = 0;
  int picture = 0;
  const uint8_t* colormap = nullptr;  // nullptr: fuzz
  int16_t thing = -1;
};

// The state of one frame; the buffers keep their memory from frame to frame.
struct FrameWork {
  const LevelData* level = nullptr;
  RenderAssets* assets = nullptr;
  const TrigTables* trig = nullptr;
  RenderTarget target;
  const RenderOptions* options = nullptr;
  RenderResult result;

  // Projection.
  int width = 0, height = 0;
  int centerX = 0, centerY = 0;
  Fixed centerXFrac = 0, centerYFrac = 0;
  Fixed projection = 0;   // horizontal: the distance of the screen from the eye, in pixels
  Fixed vProjection = 0;  // vertical: walls, planes and sprite heights
  int lightWidthScale = 0;  // vProjection in units of the game's 160, 16.16
  std::vector<int> viewAngleToX;      // per fine angle of the half turn ahead
  std::vector<Angle> xToViewAngle;    // per column, width + 1
  Angle clipAngle = 0;
  std::vector<Fixed> ySlope;          // per row
  std::vector<Fixed> distScale;       // per column
  int tablesWidth = 0, tablesHeight = 0, tablesCenterY = 0;
  bool tablesSquare = false;
  int tablesFineBits = 0;
  Fixed tablesProjection = 0;

  // Eye.
  Fixed viewX = 0, viewY = 0, viewZ = 0;
  Angle viewAngle = 0;
  Fixed viewSin = 0, viewCos = 0;
  Fixed baseXScale = 0, baseYScale = 0;

  // Light: colour map numbers by light level and scale or distance.
  uint8_t scaleLight[kLightLevels][kMaxLightScale] = {};
  uint8_t zLight[kLightLevels][kMaxLightZ] = {};

  // Walls.
  std::vector<int16_t> floorClip, ceilingClip;
  struct ClipRange {
    int first, last;
  };
  std::vector<ClipRange> solidSegs;
  std::vector<DrawSeg> drawSegs;
  std::vector<int16_t> openings;
  int16_t frontSector = -1;
  int32_t floorPlane = -1, ceilingPlane = -1;

  // Planes.
  std::vector<VisPlane> planes;
  std::vector<uint16_t> planeColumns;  // per plane: top[width + 2], bottom[width + 2]
  std::vector<int> spanStart;
  std::vector<Fixed> cachedHeight, cachedDistance, cachedXStep, cachedYStep;

  // Sprites.
  std::vector<VisSprite> sprites;
  std::vector<int16_t> thingSector;   // per Thing, -1 when outside
  std::vector<std::vector<int16_t>> thingsBySector;
  std::vector<uint32_t> sectorSeen;   // frame number a Sector's Things were added in
  uint32_t frameNumber = 0;
  std::vector<int16_t> clipBottom, clipTop;

  // Highlight and pick.
  uint8_t highlightMap[256] = {};

  // The light level each Sector is drawn with (its own, or the game's for its special).
  std::vector<int16_t> sectorLight;
  // The level in motion: how far each SideDef's texture has scrolled, and each Sector's floor
  // (2n) and ceiling (2n + 1), in 16.16 units.
  std::vector<int64_t> sideScrollX, sideScrollY, flatScrollX, flatScrollY;
};

// Works out the scrolls of the frame's level at `tic`.
void WorkOutScrolls(FrameWork& f, uint32_t tic);
// The wall texture or flat of a name as the frame shows it: animated when the level moves.
int FrameTexture(FrameWork& f, const char (&name)[8]);
int FrameFlat(FrameWork& f, const char (&name)[8]);

// The light level Sector n is drawn with (n valid).
inline int LightOf(const FrameWork& f, int16_t n) { return f.sectorLight[static_cast<size_t>(n)]; }

// Sector n of the frame's level, or nullptr when there is none of that number.
inline const Sector* SectorAt(const FrameWork& f, int16_t n) {
  return n >= 0 && n < f.level->sectorCount() ? &f.level->sectorArray[n] : nullptr;
}

// The frame's colour map `shade` (0 bright .. 31 dark).
inline const uint8_t* ColorMap(const FrameWork& f, int shade) { return f.assets->colormaps.data() + shade * 256; }

// Sets up the projection and light tables for the target and the eye.
void SetUpView(FrameWork& f, const RenderCamera& camera);
// The binary angle of a map point seen from the eye.
Angle PointToAngle(const FrameWork& f, Fixed x, Fixed y);
// The distance of a map point from the eye.
Fixed PointToDist(const FrameWork& f, Fixed x, Fixed y);

// Walls: the clip list and drawing of one seg (front to back).
void ClearWalls(FrameWork& f);
void AddLine(FrameWork& f, const ViewSeg& seg);
// True when part of the box (top, bottom, left, right) may be visible.
bool CheckBox(FrameWork& f, const Fixed box[4]);
// True once every column is covered by a solid wall.
bool ScreenFull(const FrameWork& f);

// Planes: finding and filling them, then drawing them all.
void ClearPlanes(FrameWork& f);
int32_t FindPlane(FrameWork& f, Fixed height, int flat, int light, int16_t sector, bool ceiling);
int32_t CheckPlane(FrameWork& f, int32_t plane, int start, int stop);
uint16_t* PlaneTop(FrameWork& f, int32_t plane);
uint16_t* PlaneBottom(FrameWork& f, int32_t plane);
void DrawPlanes(FrameWork& f);
// Draws the sky over a whole column range (the eye outside the map).
void DrawSkyColumns(FrameWork& f, int top, int bottom);

// Sprites: gathered per Sector as the walk enters it, then drawn with the masked textures.
void PrepareThings(FrameWork& f, const ViewTree* tree);
void AddSectorThings(FrameWork& f, int16_t sector);
void DrawMasked(FrameWork& f);

// A wall column from `source` between rows yl and yh with texture position `textureMid` and
// step `iscale`, through `colormap`; heights that are not powers of two wrap by modulo.
void DrawColumn(FrameWork& f, int x, int yl, int yh, const ColumnPicture& picture, const uint8_t* source,
                Fixed textureMid, uint32_t iscale, const uint8_t* colormap);
// How a surface is tinted: not, as the one under the crosshair, or as a picked one.
enum class Tint : uint8_t { None, Highlight, Marked };
Tint TintOf(const FrameWork& f, const Surface& surface);
// The colour map that tints `colormap` so (the same map for Tint::None).
const uint8_t* TintedMap(FrameWork& f, const uint8_t* colormap, Tint tint);
// Records the surface drawn at the pick point when (x, yl..yh) covers it.
inline void NotePick(FrameWork& f, int x, int yl, int yh, const Surface& surface) {
  if (x == f.options->pickX && f.options->pickY >= yl && f.options->pickY <= yh) f.result.picked = surface;
}
