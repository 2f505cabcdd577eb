#pragma once
// The desktop front end as an engine system: an SDL2 window with an OpenGL 3.3 core context, Dear ImGui
// for the 2D layer and SDL2 audio. Each frame it polls the window's events into the input layer
// (frameStarted), plays the scene's sounds (updatesDone), and draws the 3D scene and the user interface
// as their data stand and swaps (render). It owns no game rule; the game never sees it.
//
// One per process (SDL and ImGui are process-wide). Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"
#include "platform/window/ui_drawer.h"
#include "platform/window/ui_icons.h"

struct SDL_Window;

namespace nm::window {

class AudioOutput;
class DeviceInput;
class SceneDrawer;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string title = "Near Miss";
  // A TrueType or OpenType collection; empty or missing falls back to ImGui's ASCII font.
  std::filesystem::path font;
  // Icons merged into the text font; missing falls back to shapes.
  std::filesystem::path iconFont = kIconFontFile;
  // Texts the game can show, so that the font atlas starts with their characters.
  std::vector<std::string> knownTexts;
  bool audio = true;
  // Waits for the GPU after the 3D and the 2D part of each frame, so that lastCosts() are true costs.
  bool measureCosts = false;
};

// Milliseconds spent on the last frame's drawing.
struct FrameCosts {
  double sceneMs = 0;
  double uiMs = 0;
};

class WindowSystem final : public EngineSystem {
public:
  // Throws std::runtime_error when no window or OpenGL 3.3 context can be made (no display).
  explicit WindowSystem(const WindowOptions& options);
  ~WindowSystem() override;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  void frameStarted(Engine& engine) override;
  void updatesDone(Engine& engine) override;
  void render(Engine& engine) override;

  // A left click at a point of the window (pixels from the top left), queued as the mouse's own events.
  void click(Vector2 at);
  // The next drawn frame is kept; takeCapture() hands it over once, as RGBA rows from the top.
  void requestCapture() { captureRequested_ = true; }
  std::optional<Texture> takeCapture();

  // The last frame's camera, for placing 3D points on the screen (pixels from the top left); false for a
  // point behind the camera or when there was none.
  bool projectToScreen(Vector3 world, Vector2& out) const;

  bool closed() const { return closed_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const FrameCosts& lastCosts() const { return costs_; }
  // What the user interface drew in the last frame.
  const DrawnFrame& lastUiFrame() const;

private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool closed_ = false;
  bool measureCosts_ = false;
  bool captureRequested_ = false;
  std::optional<Texture> capture_;
  FrameCosts costs_;
  std::unique_ptr<DeviceInput> input_;
  std::unique_ptr<SceneDrawer> scene_;
  std::unique_ptr<UiDrawer> ui_;
  std::unique_ptr<AudioOutput> audio_;
};

}  // namespace nm::window
