// The 3D view's renderer: the level drawn as the game draws it, into a buffer of palette
// indexes, with the level's own textures, flats, sprites, PLAYPAL and COLORMAP. A BSP walk
// front to back with a clip list, wall columns, floors and ceilings as spans, sector light
// fading with distance, the sky, and masked middle textures and sprites back to front.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <vector>

#include "level/level.h"

// Where the eye is and where it looks.
struct RenderCamera {
  double x = 0;       // map units
  double y = 0;
  double z = 41;      // eye height in map units
  double angle = 90;  // degrees, counter-clockwise from east
  double look = 0;    // tangent of the angle above (+) or below (-) the horizon
  // The Sector the eye is in; -1 (or a number out of range) is outside the map, where only
  // the sky is drawn.
  int16_t sector = -1;
};

// The picture drawn into: palette indexes, rows of `pitch` bytes.
struct RenderTarget {
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  // True for screens shown with square pixels: the picture is stretched by 6/5 vertically,
  // so that it keeps the proportions the game's 320x200 has on a 4:3 display. False draws
  // with the game's own projection (one scale for both axes), as at 320x200.
  bool squarePixels = false;
};

enum class SurfaceKind : uint8_t { None, Wall, Floor, Ceiling, Thing, Sky };
enum class WallPart : uint8_t { Upper, Middle, Lower };

// One surface of the level: what a screen point shows, or what is highlighted.
struct Surface {
  SurfaceKind kind = SurfaceKind::None;
  WallPart part = WallPart::Middle;  // walls only
  int16_t lineDef = -1;              // walls
  int16_t sideDef = -1;              // walls: the side seen
  int16_t sector = -1;               // walls: the Sector of the side seen; floors, ceilings, sky
  int16_t thing = -1;                // Things
  bool operator==(const Surface&) const = default;
};

// Whether two surfaces are the same wall part, the same Sector's floor or ceiling, or the same
// Thing, whatever else they hold.
bool SameSurface(const Surface& a, const Surface& b);

// Which Things are drawn: every Thing the game has a sprite for (and the starts), none, or
// those the game puts in the level at the middle skill in single play, with or without the
// monsters (as with the game's -nomonsters).
enum class ThingsShown : uint8_t { All, None, Game, GameWithoutMonsters };

// One light effect of a Sector type as the game runs it.
struct LightEffect {
  int16_t sector = -1;
  uint8_t kind = 0;     // the low five bits of the type
  int16_t least = 0;    // its dark and bright levels
  int16_t most = 0;
  int count = 0;        // tics to the next change
  int darkTics = 0;     // strobes: how long the dark level lasts
  bool rising = false;  // glows: going up
};

// The level in motion, as the game moves it from the level's start at 35 tics a second: each
// Sector's light under its type's effect, and the tic that the animated textures and flats
// and the scrolling walls and flats follow.
struct LevelMotion {
  uint32_t tic = 0;
  std::vector<int16_t> light;  // per Sector
  std::vector<LightEffect> effects;
  uint32_t seed = 1;  // the effects' random numbers, the same in every run
};
// The level's start: every light as given, the effects the game sets up for the Sector types
// (blinking 1, strobing 2, 3, 4, 12, 13, glowing 8, flickering 17; for Boom's generalized
// types, their low five bits).
void StartLevelMotion(LevelMotion& motion, const LevelData& level);
// One tic later; true when a light changed.
bool AdvanceLevelMotion(LevelMotion& motion);

struct RenderOptions {
  ThingsShown things = ThingsShown::All;
  // The screen point whose surface RenderFrame reports (-1: none).
  int pickX = -1;
  int pickY = -1;
  // Drawn tinted, so that the user sees what an edit acts on: the surface under the crosshair,
  // and in another tint those picked.
  Surface highlight;
  std::vector<Surface> marked;
  // The sky texture (the game picks it by episode or map number: SkyTextureOf).
  std::string sky = "SKY1";
  // False draws without a tree, the walls ordered by distance alone (to compare the two).
  bool tree = true;
  // The light of each Sector as the game shows it most of the time: a strobing Sector at its
  // dark level (the lowest light around it, or 0), instead of the light level it was given.
  bool gameLights = false;
  // The level in motion (nullptr: still): its lights, the animated textures and flats at its
  // tic, and the scrolling walls and flats.
  const LevelMotion* motion = nullptr;
};

struct RenderResult {
  bool outside = false;  // the eye is outside the map: only the sky was drawn
  bool withoutTree = false;  // no BSP could be had: the walls were ordered by distance alone
  Surface picked;        // what the pick point shows
  int visplanes = 0;     // floor and ceiling planes of the frame, for the curious
  int drawSegs = 0;
  int sprites = 0;
};

// The sky texture the game uses for a level name: SKY1..SKY4 by episode for ExMy, for
// MAPxx SKY1 up to MAP11, SKY2 up to MAP20, then SKY3.
std::string SkyTextureOf(const std::string& levelName);

// Draws one frame of `level` seen from `camera` into `target` (at least 1x1 pixels, at most
// 8192 on a side). The frame walks the BSP saved with the level while its map is unchanged
// (the game's own), else one the node builder makes from its records, made again whenever the
// map's shape changes; a level the builder refuses is drawn without a tree. Bad references (a SideDef with no Sector, a
// missing texture or flat, an open Sector) draw what can be drawn, missing textures as a
// checker; nothing is ever read outside the records or the WAD's entries.
RenderResult RenderFrame(const LevelData& level, const RenderCamera& camera, const RenderOptions& options,
                         RenderTarget& target);

// Drops the decoded pictures and the tree (after the WAD's directory changed, or to free the
// memory); the next frame reads what it needs again.
void ResetRenderer();

// The eye height above the floor of the game's player, in map units.
inline constexpr int kPlayerEyeHeight = 41;

// Puts the camera on the level's Player 1 start, turned as the game turns its player (to the
// multiple of 45 degrees at or below the start's angle); the height and the Sector are left
// to the caller. False, changing nothing, when the level has no Player 1 start.
bool CameraAtPlayerStart(const LevelData& level, RenderCamera& camera);

// The sprite entry among `spriteNames` (the entries between S_START and S_END) that shows a
// Thing type from the front in the frame the game spawns it with ("POSSA1", "BON1A0"); ""
// for a type the game draws nothing for or whose sprite is missing.
std::string ThingSpriteEntry(int16_t type, const std::vector<std::string>& spriteNames);
