// The rebuild screen of a save: three panels with progress bars for the NODES, REJECT and
// BLOCKMAP, and the counters of the node builder, drawn from the builders' callbacks.
#include "ui/rebuildscreen.h"

#include <chrono>

#include "platform/platform.h"
#include "ui/graphics.h"

namespace {

// The left edge of the three panels and of their titles and bars (pixels).
constexpr int16_t kPanelLeft = 218;
constexpr int16_t kTitleLeft = 225;
// The bars end this many pixels before the screen's last column.
constexpr int16_t kBarRightMargin = 10;
// A window shows the picture only when it is presented; the bars are presented at most
// this often (milliseconds) so that presenting costs the build next to nothing.
constexpr int64_t kPresentIntervalMs = 100;

struct PanelPlace {
  int16_t top;     // raised box from (218, top) to (screenRight, top + 55)
  int16_t titleY;  // title at (225, titleY)
  int16_t barTop;  // bar frame from (225, barTop) to (screenRight - 10, barTop + 20)
  const char* title;
};

const PanelPlace kPanels[] = {
    {0, 10, 28, "Rebuilding the NODES..."},
    {80, 90, 108, "Rebuilding the REJECT data..."},
    {160, 170, 188, "Rebuilding the BLOCKMAP..."},
};

const PanelPlace& PlaceOf(RebuildStep step) { return kPanels[static_cast<int>(step)]; }

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PresentNowAndThen(RebuildScreen& rebuild) {
  int64_t now = NowMs();
  if (now - rebuild.lastPresentMs < kPresentIntervalMs) return;
  rebuild.lastPresentMs = now;
  IdleWait();
}

void OnVerticesChanged(void* context, int vertexCount) {
  auto& rebuild = *static_cast<RebuildScreen*>(context);
  rebuild.counters.vertices = vertexCount;
  ShowBuildCounters(BuildCounterMode::Vertices, rebuild.counters);
  PresentNowAndThen(rebuild);
}

void OnSideDefsCounted(void* context, int sideDefCount) {
  auto& rebuild = *static_cast<RebuildScreen*>(context);
  rebuild.counters.sideDefs = sideDefCount;
  ShowBuildCounters(BuildCounterMode::SideDefs, rebuild.counters);
}

void OnSubSectorMade(void* context, int segTotal, int ssectorTotal, double) {
  auto& rebuild = *static_cast<RebuildScreen*>(context);
  rebuild.counters.segs = segTotal;
  rebuild.counters.ssectors = ssectorTotal;
  ShowBuildCounters(BuildCounterMode::Segs, rebuild.counters);
  PresentNowAndThen(rebuild);
}

void SetBarAndPresent(RebuildScreen& rebuild, RebuildStep step, double fraction) {
  SetRebuildBar(step, fraction);
  PresentNowAndThen(rebuild);
}

void OnRejectBar(void* context, double fraction) {
  SetBarAndPresent(*static_cast<RebuildScreen*>(context), RebuildStep::Reject, fraction);
}

void OnBlockmapBar(void* context, double fraction) {
  SetBarAndPresent(*static_cast<RebuildScreen*>(context), RebuildStep::Blockmap, fraction);
}

}  // namespace

void DrawRebuildPanel(RebuildStep step) {
  const PanelPlace& place = PlaceOf(step);
  int16_t right = screen.screenRight;
  RaisedPanel(kPanelLeft, place.top, right, static_cast<int16_t>(place.top + 55));
  UseColor(WHITE);
  PrintAt(kTitleLeft, place.titleY, "%s", place.title);
  int16_t barRight = static_cast<int16_t>(right - kBarRightMargin);
  int16_t barBottom = static_cast<int16_t>(place.barTop + 20);
  SunkenPanel(kTitleLeft, place.barTop, barRight, barBottom);
  ProgressBar(kTitleLeft, place.barTop, barRight, barBottom, 0.0f);
}

void SetRebuildBar(RebuildStep step, double fraction) {
  const PanelPlace& place = PlaceOf(step);
  ProgressBar(kTitleLeft, place.barTop, static_cast<int16_t>(screen.screenRight - kBarRightMargin),
              static_cast<int16_t>(place.barTop + 20), static_cast<float>(fraction));
}

void ShowBuildCounters(BuildCounterMode mode, BuildCounters& counters) {
  switch (mode) {
    case BuildCounterMode::Vertices:
      RaisedPanel(0, 0, 203, 22);
      PrintAt(10, 8, "Number of Vertices: %d", counters.vertices);
      break;
    case BuildCounterMode::SideDefs:
      RaisedPanel(0, 30, 203, 52);
      PrintAt(10, 38, "Number of SideDefs: %d", counters.sideDefs);
      counters.baseVertices = counters.vertices;
      break;
    case BuildCounterMode::Segs: {
      RaisedPanel(0, 60, 203, 92);
      PrintAt(10, 68, "Number of Segs:     %d", counters.segs);
      PrintAt(10, 78, "Number of SSectors: %d", counters.ssectors);
      // No seg to place (a level without LineDef sides) counts as done.
      int whole = counters.sideDefs + counters.vertices - counters.baseVertices;
      SetRebuildBar(RebuildStep::Nodes, whole > 0 ? static_cast<double>(counters.segs) / whole : 1.0);
      break;
    }
  }
}

NodeBuildCallbacks RebuildNodeCallbacks(RebuildScreen& rebuild) {
  NodeBuildCallbacks callbacks;
  callbacks.context = &rebuild;
  callbacks.verticesChanged = OnVerticesChanged;
  callbacks.sideDefsCounted = OnSideDefsCounted;
  callbacks.subSectorMade = OnSubSectorMade;
  return callbacks;
}

BarProgress RebuildBarProgress(RebuildScreen& rebuild, RebuildStep step) {
  BarProgress progress;
  progress.context = &rebuild;
  switch (step) {
    case RebuildStep::Reject:
      progress.setBar = OnRejectBar;
      break;
    case RebuildStep::Blockmap:
      progress.setBar = OnBlockmapBar;
      break;
    case RebuildStep::Nodes:  // moved by the node builder's callbacks
      break;
  }
  return progress;
}
