// One frame: the eye and the projection set up, the tree walked front to back (or, without
// one, the segs taken nearest first), then the planes, the sprites and the masked textures.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "render/render_work.h"

namespace {

// The largest screen the tables are made for, in pixels.
constexpr int kLargestSide = 8192;
// The deepest tree walked; the node builder's trees are far shallower.
constexpr int kDeepestNode = 4096;

struct RendererState {
  RenderAssets assets;
  ViewTree tree;
  FrameWork work;
  std::vector<ViewSeg> plainSegs;
};
RendererState renderer;

int16_t SectorOfSeg(const FrameWork& f, const ViewSeg& seg) {
  if (seg.lineDef < 0 || seg.lineDef >= f.level->lineDefCount()) return -1;
  const LineDef& line = f.level->lineDefArray[seg.lineDef];
  const int16_t sideDef = seg.side == 0 ? line.firstSideDef : line.secondSideDef;
  if (sideDef < 0 || sideDef >= f.level->sideDefCount()) return -1;
  const int16_t sector = f.level->sideDefArray[sideDef].sector;
  return SectorAt(f, sector) != nullptr ? sector : -1;
}

// Makes `sector` the one whose walls, floor and ceiling come next.
bool EnterSector(FrameWork& f, int16_t sector) {
  const Sector* s = SectorAt(f, sector);
  f.frontSector = sector;
  if (s == nullptr) return false;
  const bool sky = IsSkyFlat(s->ceilingTexture);
  f.floorPlane = ToFixed(s->floorHeight) < f.viewZ
                     ? FindPlane(f, ToFixed(s->floorHeight), FrameFlat(f, s->floorTexture), LightOf(f, sector), sector, false)
                     : -1;
  f.ceilingPlane = ToFixed(s->ceilingHeight) > f.viewZ || sky
                       ? FindPlane(f, ToFixed(s->ceilingHeight), sky ? -1 : FrameFlat(f, s->ceilingTexture),
                                   LightOf(f, sector), sector, true)
                       : -1;
  AddSectorThings(f, sector);
  return true;
}

void DrawSubsector(FrameWork& f, const ViewTree& tree, int32_t index) {
  if (index < 0 || index >= int32_t(tree.subsectors.size())) return;
  const ViewSubsector& sub = tree.subsectors[index];
  int16_t sector = -1;
  for (int32_t i = 0; i < sub.segCount && sector < 0; ++i) sector = SectorOfSeg(f, tree.segs[sub.firstSeg + i]);
  if (!EnterSector(f, sector)) return;
  for (int32_t i = 0; i < sub.segCount; ++i) AddLine(f, tree.segs[sub.firstSeg + i]);
}

// `budget` counts the nodes a frame may still visit, so that a damaged tree whose nodes share
// children cannot make the walk run on and on.
void WalkNode(FrameWork& f, const ViewTree& tree, int32_t child, int depth, int64_t& budget) {
  if (ScreenFull(f) || depth > kDeepestNode || --budget < 0) return;
  if (child < 0) {
    DrawSubsector(f, tree, ~child);
    return;
  }
  if (child >= int32_t(tree.nodes.size())) return;
  const ViewNode& node = tree.nodes[child];
  const int side = PointOnNodeSide(f.viewX, f.viewY, node);
  WalkNode(f, tree, node.child[side], depth + 1, budget);
  if (CheckBox(f, node.box[side ^ 1])) WalkNode(f, tree, node.child[side ^ 1], depth + 1, budget);
}

// Without a tree: every seg, the nearest first, each with its own Sector.
void DrawWithoutTree(FrameWork& f) {
  PlainSegs(*f.level, renderer.plainSegs);
  std::vector<std::pair<double, size_t>> order;
  order.reserve(renderer.plainSegs.size());
  const double ex = f.viewX / double(kFracUnit), ey = f.viewY / double(kFracUnit);
  for (size_t i = 0; i < renderer.plainSegs.size(); ++i) {
    const ViewSeg& s = renderer.plainSegs[i];
    const double x1 = s.x1 / double(kFracUnit), y1 = s.y1 / double(kFracUnit);
    const double dx = s.x2 / double(kFracUnit) - x1, dy = s.y2 / double(kFracUnit) - y1;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((ex - x1) * dx + (ey - y1) * dy) / length, 0.0, 1.0) : 0.0;
    const double px = x1 + t * dx - ex, py = y1 + t * dy - ey;
    order.push_back({px * px + py * py, i});
  }
  std::sort(order.begin(), order.end());
  for (const auto& [distance, i] : order) {
    if (ScreenFull(f)) break;
    const ViewSeg& seg = renderer.plainSegs[i];
    if (EnterSector(f, SectorOfSeg(f, seg))) AddLine(f, seg);
  }
}

// Sector specials whose light is at its dark level most of the time: the strobes (their bright
// flash lasts 5 tics of every 20 or 40).
bool Strobes(int16_t type) {
  const int light = type & 31;  // the later ports keep the light effect in the low bits
  return light == 2 || light == 3 || light == 4 || light == 12 || light == 13;
}

// Each Sector's light level as drawn: its own, or the game's for a strobe (the lowest light of
// the Sectors beside it, 0 when none is darker).
void WorkOutLights(FrameWork& f, bool gameLights, const LevelMotion* motion) {
  const LevelData& level = *f.level;
  f.sectorLight.resize(level.sectorArray.size());
  for (size_t n = 0; n < level.sectorArray.size(); ++n) f.sectorLight[n] = level.sectorArray[n].lightLevel;
  if (motion != nullptr && motion->light.size() == level.sectorArray.size()) {
    f.sectorLight = motion->light;
    return;
  }
  if (!gameLights) return;
  std::vector<int16_t> darkest(f.sectorLight);
  for (const LineDef& line : level.lineDefArray) {
    if (line.firstSideDef < 0 || line.firstSideDef >= level.sideDefCount() || line.secondSideDef < 0 ||
        line.secondSideDef >= level.sideDefCount()) {
      continue;
    }
    const int16_t a = level.sideDefArray[line.firstSideDef].sector, b = level.sideDefArray[line.secondSideDef].sector;
    if (SectorAt(f, a) == nullptr || SectorAt(f, b) == nullptr) continue;
    darkest[a] = std::min(darkest[a], level.sectorArray[b].lightLevel);
    darkest[b] = std::min(darkest[b], level.sectorArray[a].lightLevel);
  }
  for (size_t n = 0; n < level.sectorArray.size(); ++n) {
    if (!Strobes(level.sectorArray[n].type)) continue;
    f.sectorLight[n] = darkest[n] == level.sectorArray[n].lightLevel ? 0 : darkest[n];
  }
}

bool TargetUsable(const RenderTarget& t) {
  return t.pixels != nullptr && t.width > 0 && t.height > 0 && t.width <= kLargestSide && t.height <= kLargestSide &&
         t.pitch >= t.width;
}

}  // namespace

std::string SkyTextureOf(const std::string& levelName) {
  if (levelName.size() >= 4 && (levelName[0] == 'E' || levelName[0] == 'e') && levelName[1] >= '1' &&
      levelName[1] <= '4' && (levelName[2] == 'M' || levelName[2] == 'm')) {
    return std::string("SKY") + levelName[1];
  }
  if (levelName.size() >= 5 && (levelName.compare(0, 3, "MAP") == 0 || levelName.compare(0, 3, "map") == 0)) {
    const int map = std::atoi(levelName.c_str() + 3);
    return map < 12 ? "SKY1" : map < 21 ? "SKY2" : "SKY3";
  }
  return "SKY1";
}

RenderResult RenderFrame(const LevelData& level, const RenderCamera& camera, const RenderOptions& options,
                         RenderTarget& target) {
  FrameWork& f = renderer.work;
  f.result = RenderResult{};
  if (!TargetUsable(target)) return f.result;
  f.level = &level;
  f.assets = &renderer.assets;
  f.options = &options;
  f.target = target;
  LoadAssetsOnce(renderer.assets);
  if (renderer.assets.skyName != options.sky) {
    renderer.assets.skyName = options.sky;
    renderer.assets.skyTexture = std::max(TextureIndexOf(renderer.assets, options.sky), 0);
  }
  SetUpView(f, camera);
  for (int y = 0; y < f.height; ++y) std::memset(target.pixels + static_cast<size_t>(y) * target.pitch, 0, f.width);

  if (camera.sector < 0 || camera.sector >= level.sectorCount()) {
    f.result.outside = true;
    DrawSkyColumns(f, 0, f.height - 1);
    return f.result;
  }
  ClearWalls(f);
  ClearPlanes(f);
  WorkOutLights(f, options.gameLights, options.motion);
  if (options.motion != nullptr) {
    WorkOutScrolls(f, options.motion->tic);
  } else {
    f.sideScrollX.clear();
    f.sideScrollY.clear();
    f.flatScrollX.clear();
    f.flatScrollY.clear();
  }
  bool withTree = false;
  if (options.tree) {
    UpdateViewTree(renderer.tree, level);
    withTree = renderer.tree.usable;
  }
  PrepareThings(f, withTree ? &renderer.tree : nullptr);
  if (withTree) {
    const ViewTree& tree = renderer.tree;
    int64_t budget = 4 * (int64_t(tree.nodes.size()) + int64_t(tree.subsectors.size())) + 16;
    if (tree.root >= 0) WalkNode(f, tree, tree.root, 0, budget);
    else DrawSubsector(f, tree, 0);
  } else {
    f.result.withoutTree = true;
    DrawWithoutTree(f);
  }
  DrawPlanes(f);
  DrawMasked(f);
  f.result.visplanes = static_cast<int>(f.planes.size());
  f.result.drawSegs = static_cast<int>(f.drawSegs.size());
  f.result.sprites = static_cast<int>(f.sprites.size());
  return f.result;
}

bool CameraAtPlayerStart(const LevelData& level, RenderCamera& camera) {
  for (const Thing& thing : level.thingArray) {
    if (thing.type != 1) continue;
    camera.x = thing.x;
    camera.y = thing.y;
    camera.angle = 45.0 * (thing.angle / 45);
    return true;
  }
  return false;
}

void ResetRenderer() {
  renderer.assets = RenderAssets{};
  renderer.tree = ViewTree{};
  renderer.plainSegs.clear();
}
