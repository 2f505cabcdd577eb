/*
 * Builds the pictures from filled shapes laid one over another, so the order of the calls decides
 * what covers what. Every measure is a share of the given rectangle, apart from minimum line
 * widths and the like, so the pictures scale with it. A scene takes its colours from a palette and
 * places its road through onRoad(); the dial places its ticks and needle through one angle
 * function.
 */
#include "platform/window/ui_pictures.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/window/ui_theme.h"

namespace nm::window {
namespace {

constexpr float kPi = 3.14159265f;

ImU32 rgb(Color c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }

// The rows in paletteOf() fill these fields by position, so reordering them would swap colours
// silently. `light` serves the stars, the disc in the sky and the garage's lamps alike.
struct Palette {
  Color skyTop, skyLow, ground, road, line, light;
  bool stars;
};

// The enum's value is the row index, so the rows must stay in the order Highway, Night, Garage,
// Coast, and a new scene needs a row of its own.
const Palette& paletteOf(Scenery s) {
  static const Palette kPalettes[] = {
      {{0.22f, 0.5f, 0.86f, 1}, {0.72f, 0.86f, 0.98f, 1}, {0.3f, 0.55f, 0.25f, 1}, {0.3f, 0.31f, 0.34f, 1}, {1, 1, 1, 1}, {1, 0.92f, 0.5f, 1}, false},
      {{0.02f, 0.03f, 0.1f, 1}, {0.2f, 0.12f, 0.32f, 1}, {0.05f, 0.07f, 0.1f, 1}, {0.14f, 0.15f, 0.18f, 1}, {1, 0.85f, 0.4f, 1}, {0.92f, 0.94f, 1, 1}, true},
      {{0.16f, 0.17f, 0.2f, 1}, {0.32f, 0.33f, 0.37f, 1}, {0.24f, 0.25f, 0.28f, 1}, {0.42f, 0.43f, 0.47f, 1}, {1, 0.75f, 0.1f, 1}, {0.95f, 0.97f, 1, 1}, false},
      {{0.95f, 0.45f, 0.3f, 1}, {1, 0.78f, 0.5f, 1}, {0.86f, 0.74f, 0.5f, 1}, {0.33f, 0.3f, 0.3f, 1}, {1, 1, 1, 1}, {1, 0.95f, 0.7f, 1}, false},
  };
  return kPalettes[static_cast<int>(s)];
}

// A point on the road: across -1..1 from its left edge to its right, depth 0 at the bottom to 1 at the
// horizon.
ImVec2 onRoad(const ScreenRect& r, float horizon, float across, float depth) {
  // The half width shrinks evenly from 42% of the picture to 2%: at 1000 pixels wide it is 420 at
  // the bottom, 220 at depth 0.5 and 20 at the horizon. Depth is thus a share of the height on
  // screen, not a distance.
  const float halfWidth = r.width * (0.42f * (1 - depth) + 0.02f * depth);
  return {r.x + r.width * 0.5f + across * halfWidth, r.y + r.height - depth * (r.y + r.height - horizon)};
}

}  // namespace

void drawScenery(ImDrawList& list, const ScreenRect& r, Scenery scenery) {
  const Palette& p = paletteOf(scenery);
  const float horizon = r.y + r.height * 0.55f;
  const ImVec2 p0{r.x, r.y};
  const ImVec2 p1{r.x + r.width, r.y + r.height};
  // The corners go clockwise from the top left, so the first two colours are the top of the sky.
  list.AddRectFilledMultiColor(p0, {p1.x, horizon}, rgb(p.skyTop), rgb(p.skyTop), rgb(p.skyLow), rgb(p.skyLow));
  list.AddRectFilled({p0.x, horizon}, p1, rgb(p.ground));
  // The sea lies over the ground and under the road, which is drawn later.
  if (scenery == Scenery::Coast) list.AddRectFilled({p0.x, horizon}, {r.x + r.width * 0.4f, horizon + r.height * 0.12f}, rgb({0.15f, 0.45f, 0.7f, 1}));
  if (p.stars) {
    for (int i = 0; i < 24; ++i) {
      // A fixed scatter: the same sky on every frame.
      const float x = std::fmod(static_cast<float>(i) * 0.618f, 1.0f);
      // Halved so that the stars stay above the horizon, which is at 0.55: star 2 lands at 0.754 *
      // 0.5 = 0.377 of the height.
      const float y = std::fmod(static_cast<float>(i) * 0.377f, 1.0f) * 0.5f;
      list.AddCircleFilled({r.x + x * r.width, r.y + y * r.height}, std::max(1.0f, r.height * 0.004f), rgb(p.light), 6);
    }
  }
  const float radius = r.height * 0.08f;
  if (scenery != Scenery::Garage) {
    list.AddCircleFilled({r.x + r.width * 0.78f, r.y + r.height * 0.22f}, radius, rgb(p.light), 32);
  } else {
    // The workshop's strip lights.
    for (int i = 0; i < 3; ++i) {
      const float y = r.y + r.height * (0.08f + 0.12f * static_cast<float>(i));
      list.AddRectFilled({r.x + r.width * 0.3f, y}, {r.x + r.width * 0.7f, y + r.height * 0.025f}, rgb(p.light), 4);
    }
  }
  list.AddQuadFilled(onRoad(r, horizon, -1, 0), onRoad(r, horizon, 1, 0), onRoad(r, horizon, 1, 1), onRoad(r, horizon, -1, 1),
                     rgb(p.road));
  // Lane dashes, shorter toward the horizon.
  for (int i = 0; i < 7; ++i) {
    // The power below 1 crowds the dashes toward the horizon: they start at 0, about 0.26, and so
    // on up to about 0.90. Each covers 6% of the depth left, so `far` never passes the horizon.
    const float near = std::pow(static_cast<float>(i) / 7.0f, 0.7f);
    const float far = near + 0.06f * (1 - near);
    for (const float lane : {-0.33f, 0.33f}) {
      const float w = 0.025f;
      list.AddQuadFilled(onRoad(r, horizon, lane - w, near), onRoad(r, horizon, lane + w, near), onRoad(r, horizon, lane + w, far),
                         onRoad(r, horizon, lane - w, far), rgb(p.line));
    }
  }
  list.AddRect(p0, p1, rgb(theme::kButtonEdge), r.height * 0.03f, 0, std::max(1.0f, r.height * 0.006f));
}

void drawRevCounter(ImDrawList& list, const ScreenRect& r, float degrees) {
  const float radius = std::min(r.width, r.height) * 0.5f;
  const ImVec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  // Counter-clockwise from straight up on a y-down screen.
  const auto at = [&](float deg, float share) {
    const float a = deg * kPi / 180;
    return ImVec2{c.x - std::sin(a) * radius * share, c.y - std::cos(a) * radius * share};
  };
  list.AddCircleFilled(c, radius, rgb(theme::kDialFace), 48);
  constexpr float kFrom = 70;
  constexpr float kTo = -90;
  constexpr float kRedFrom = -60;
  constexpr int kTicks = 8;
  for (int i = 0; i <= kTicks; ++i) {
    // Nine ticks 20° apart, from 70° down to -90°; those at -70° and -90° fall in the red.
    const float deg = kFrom + (kTo - kFrom) * static_cast<float>(i) / kTicks;
    list.AddLine(at(deg, 0.72f), at(deg, 0.9f), rgb(deg <= kRedFrom ? theme::kDialRed : theme::kDialTick),
                 std::max(1.0f, radius * 0.05f));
  }
  // The needle comes after the ticks to lie over them, and the hub then hides its root. The angle
  // is not limited to the scale.
  list.AddLine(c, at(degrees, 0.85f), rgb(theme::kNeedle), std::max(2.0f, radius * 0.07f));
  list.AddCircleFilled(c, radius * 0.1f, rgb(theme::kNeedle), 16);
}

}  // namespace nm::window
