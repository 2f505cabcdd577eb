#pragma once
// The user-interface widgets, and how tests, the command line and the autopilot tap them: any button of
// the loaded scenes is pressed by its object's name, exactly as a player's tap would press it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"

namespace nm {

class Engine;
class GameObject;

// Enabled, on an object active in the hierarchy, with every canvas on it and its ancestors enabled.
bool isShown(const Component& widget);

// Presses the pressable button on the object with that name, or at that '/'-separated path from a root.
// When several objects of that name carry one, the first made is pressed and a warning names the count.
// Returns false, and logs an error, when there is none.
bool pressButton(Engine& engine, std::string_view nameOrPath);

// The names of the objects whose buttons are pressable now, in creation order.
std::vector<std::string> pressableButtons(const Engine& engine);

}  // namespace nm
