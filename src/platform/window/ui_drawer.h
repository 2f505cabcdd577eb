#pragma once
// Draws every shown canvas and its widgets with Dear ImGui's draw lists, in hierarchy order (a later
// sibling is drawn over an earlier one), laid out from their rect transforms for the window's size, and
// turns taps into button presses: a finger that goes down and lifts on the same pressable button presses
// it, the topmost one drawn, through Button::press() as pressing it by name does.
//
// Needs a current OpenGL context and an ImGui context with its OpenGL backend for its whole life. The
// font atlas holds printable ASCII and the characters of the texts the game shows; a text with a character
// the atlas lacks has the atlas rebuilt before the next frame.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/window/glyph_set.h"
#include "platform/window/texture_cache.h"
#include "platform/window/ui_layout.h"

struct ImDrawList;
struct ImFont;

namespace nm {
class Button;
class Engine;
class GameObject;
}  // namespace nm

namespace nm::window {

class UiDrawer {
public:
  // fontFile may be empty or missing: ImGui's own font then draws ASCII only.
  UiDrawer(std::filesystem::path fontFile, std::vector<std::string> knownTexts);
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  // Between ImGui::NewFrame and ImGui::Render.
  void draw(const Engine& engine, int width, int height);
  // Rebuilds the font atlas when the last frame showed characters it lacks; outside an ImGui frame.
  void refreshFont();

  // A finger (pixels from the top left) went down or lifted; a lift presses the button it went down on,
  // if it is still under the finger.
  void fingerDown(Vector2 at);
  void fingerUp(Vector2 at);

  // The topmost pressable button drawn under the point in the last frame; null when none.
  Button* buttonAt(Vector2 at) const;

private:
  struct Hit {
    ScreenRect rect;
    Handle<Button> button;
  };

  void visit(const GameObject& object, Vector2 parentCentre, float scale, ImDrawList& list);
  void buildFont();

  std::filesystem::path fontFile_;
  GlyphSet glyphs_;
  std::vector<std::uint16_t> ranges_;  // ImGui reads them when it builds the atlas, after buildFont()
  bool glyphsMissing_ = false;
  ImFont* font_ = nullptr;
  TextureCache textures_;
  std::vector<Hit> hits_;  // in drawing order
  Handle<Button> downOn_;
};

}  // namespace nm::window
