#pragma once
// The vector pictures of the user interface that are more than an icon: the loading screen's scenes and
// the race's rev counter. Each fills the rectangle it is given with Dear ImGui's draw list.

#include "platform/core/math.h"
#include "platform/ui/ui_layout.h"

struct ImDrawList;

namespace nm::window {

// The loading screen's scenes, by picture.
enum class Scenery { Highway, Night, Garage, Coast };

void drawScenery(ImDrawList& list, const ScreenRect& r, Scenery scenery);

// A rev counter's dial with its needle turned `degrees` counter-clockwise from straight up; the dial's
// scale runs from 70° (no revs) clockwise to -90°.
void drawRevCounter(ImDrawList& list, const ScreenRect& r, float degrees);

}  // namespace nm::window
