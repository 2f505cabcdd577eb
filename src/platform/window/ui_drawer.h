#pragma once
// Draws every shown canvas and its widgets with Dear ImGui's draw lists, in hierarchy order (a later
// sibling is drawn over an earlier one), laid out for the window's size (ui_layout.h), and turns taps
// into button presses: a finger that goes down and lifts on the same pressable button presses it, the
// topmost one drawn, through Button::press() as pressing it by name does.
//
// Only texts of labels are drawn; a widget's object name never is. Each frame's strings and widget
// rectangles are kept for tests (lastFrame()).
//
// Needs a current OpenGL context and an ImGui context with its OpenGL backend for its whole life. The
// font atlas holds printable ASCII, the characters of the texts the game shows and the icon glyphs; a text
// with a character the atlas lacks has the atlas rebuilt before the next frame.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/ui_layout.h"
#include "platform/window/glyph_set.h"
#include "platform/window/texture_cache.h"

struct ImDrawList;
struct ImFont;

namespace nm {
class Button;
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace nm

namespace nm::window {

// What one frame of the user interface showed.
struct DrawnFrame {
  struct Widget {
    std::string name;
    ScreenRect rect;
  };
  std::vector<std::string> strings;
  // Every widget that put something on the screen.
  std::vector<Widget> widgets;
};

class UiDrawer {
public:
  // fontFile and iconFile may be empty or missing: ImGui's own font then draws ASCII only, and icons
  // fall back to shapes.
  UiDrawer(std::filesystem::path fontFile, std::filesystem::path iconFile, std::vector<std::string> knownTexts);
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

  const DrawnFrame& lastFrame() const { return frame_; }

private:
  struct Hit {
    ScreenRect rect;
    Handle<Button> button;
  };

  void drawWidget(const LaidOutWidget& widget, ImDrawList& list);
  // Record what this frame drew, reusing last frame's entries.
  void noteString(const std::string& s);
  void noteWidget(const std::string& name, const ScreenRect& rect);
  void drawImage(const Image& image, const ScreenRect& r, bool button, bool pressable, ImDrawList& list);
  void drawText(const Text& text, const ScreenRect& r, float scale, ImDrawList& list);
  void buildFont();

  std::filesystem::path fontFile_;
  std::filesystem::path iconFile_;
  GlyphSet glyphs_;
  std::vector<std::uint16_t> ranges_;  // ImGui reads them when it builds the atlas, after buildFont()
  bool glyphsMissing_ = false;
  ImFont* font_ = nullptr;
  bool iconsLoaded_ = false;
  TextureCache textures_;
  std::vector<Hit> hits_;  // in drawing order
  Handle<Button> downOn_;
  Vector2 pointer_{-1, -1};
  bool pointerDown_ = false;
  // Kept from frame to frame with their capacity, so that a steady frame allocates nothing: the first
  // `drawnStrings_` and `drawnWidgets_` entries of frame_ are this frame's.
  DrawnFrame frame_;
  std::size_t drawnStrings_ = 0;
  std::size_t drawnWidgets_ = 0;
  std::vector<LaidOutWidget> laidOut_;
};

}  // namespace nm::window
