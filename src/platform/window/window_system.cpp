/*
 * Opens the SDL window with its OpenGL context, sets up ImGui on top, and drives both through the
 * engine's per-frame hooks. A frame runs frameStarted, which drains SDL's queue and refreshes
 * width_ and height_; updatesDone, which updates the audio; and render, which draws at that size
 * and swaps. click() and requestCapture() leave work for a later step: clicks come back through
 * the event queue, and a capture is read from the next rendered frame. The GL context and ImGui
 * exist before the drawers are built and outlive them on shutdown.
 */
#include "platform/window/window_system.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <chrono>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/window/audio_output.h"
#include "platform/window/device_input.h"
#include "platform/window/gl.h"
#include "platform/window/gl_math.h"
#include "platform/window/scene_drawer.h"
#include "platform/window/ui_drawer.h"

namespace nm::window {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

WindowSystem::WindowSystem(const WindowOptions& options) : measureCosts_(options.measureCosts) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (window_) context_ = SDL_GL_CreateContext(window_);
  // A failed window leaves context_ null as well, so this one test covers both failures. The
  // message is copied first because the clean-up calls below may overwrite SDL's error buffer.
  if (!context_) {
    const std::string error = SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    throw std::runtime_error("cannot open an OpenGL 3.3 window: " + error);
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The engine paces frames itself.
  SDL_GL_SetSwapInterval(0);
  // On a high-DPI display the drawable can have more pixels than the requested window size, so the
  // size is read back from SDL.
  SDL_GL_GetDrawableSize(window_, &width_, &height_);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // Without a file name ImGui neither loads nor writes its layout file.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  ImGui_ImplOpenGL3_Init("#version 330 core");

  input_ = std::make_unique<DeviceInput>();
  scene_ = std::make_unique<SceneDrawer>();
  ui_ = std::make_unique<UiDrawer>(options.font, options.iconFont, options.knownTexts);
  if (options.audio) audio_ = std::make_unique<AudioOutput>();
}

// Tears down in the reverse order of the constructor, so the drawers are released while ImGui and
// the GL context still exist.
WindowSystem::~WindowSystem() {
  audio_.reset();
  ui_.reset();
  scene_.reset();
  input_.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

// Queues both halves at once; the next frameStarted() polls them in order, press before release.
// The release reuses the event, so it carries the same point and window ID.
void WindowSystem::click(Vector2 at) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.x = static_cast<Sint32>(at.x);
  event.button.y = static_cast<Sint32>(at.y);
  event.button.windowID = SDL_GetWindowID(window_);
  SDL_PushEvent(&event);
  event.type = SDL_MOUSEBUTTONUP;
  event.button.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

void WindowSystem::frameStarted(Engine& engine) {
  Input& input = Input::of(engine);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closed_ = true;
      engine.quit();
      // A close request reaches ImGui but skips the input layer and the tap handling.
      continue;
    }
    input_->feed(event, input, height_);
    // Taps on the user interface, in window pixels from the top left.
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
      ui_->fingerDown({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
      const Vector2 at{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
      engine.guarded(nullptr, "press", [&] { ui_->fingerUp(at); });
    }
  }
  // Read after the queue is drained, so a resize handled in this loop already counts for this
  // frame's drawing.
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

void WindowSystem::updatesDone(Engine& engine) {
  if (audio_) audio_->update(engine);
}

void WindowSystem::render(Engine& engine) {
  // Comes before NewFrame because ImGui locks its font atlas while a frame is open.
  ui_->refreshFont();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();

  auto start = Clock::now();
  scene_->draw(engine, width_, height_);
  // GL commands run asynchronously; without this wait the clock covers little more than the time
  // to issue them.
  if (measureCosts_) glFinish();
  costs_.sceneMs = millisecondsSince(start);

  start = Clock::now();
  ui_->draw(engine, width_, height_);
  ImGui::Render();
  glViewport(0, 0, width_, height_);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (measureCosts_) glFinish();
  costs_.uiMs = millisecondsSince(start);

  // Read before the swap, since the back buffer's contents are undefined afterwards. The flag is
  // cleared first, so one request yields one picture, which replaces an earlier one not yet taken.
  if (captureRequested_) {
    captureRequested_ = false;
    Texture shot{.name = "screenshot", .width = width_, .height = height_, .rgba = {}};
    shot.rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, shot.rgba.data());
    // OpenGL reads bottom row first.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // Swaps rows from both ends towards the middle: with height 5, rows 0 and 4, then 1 and 3,
    // while row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
      std::swap_ranges(shot.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                       shot.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                       shot.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height_ - 1 - y)));
    }
    // Blending can leave any alpha in the framebuffer; forcing it to 255 makes the picture opaque.
    for (std::size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;
    capture_ = std::move(shot);
  }
  SDL_GL_SwapWindow(window_);
}

const DrawnFrame& WindowSystem::lastUiFrame() const { return ui_->lastFrame(); }

std::optional<Texture> WindowSystem::takeCapture() {
  std::optional<Texture> shot = std::move(capture_);
  // A moved-from optional still holds a value, so it must be reset or the next call would hand
  // over an empty shell.
  capture_.reset();
  return shot;
}

bool WindowSystem::projectToScreen(Vector3 world, Vector2& out) const {
  if (!scene_->hadCamera()) return false;
  // Needs the namespace because the member function hides the free function of the same name.
  return window::projectToScreen(scene_->viewProjection(), world, static_cast<float>(width_), static_cast<float>(height_), out);
}

}  // namespace nm::window
