/*
 * Produces a camera's image in two stages, a clear and then a chain of image effects. Enabling and
 * disabling add the camera to and remove it from the engine's RenderSystem. render only marks the
 * image stale; the clear is done when the first active effect needs it or when frameBuffer is
 * read.
 */
#include "platform/render/camera.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/image_effect.h"
#include "platform/render/render_system.h"

namespace nm {
namespace {

constexpr int kPatternCell = 8;

// Dark and light cells, red rising left to right and green top to bottom inside the light ones.
Color patternAt(int x, int y, int width, int height) {
  // Cells alternate along both axes: pixel (8, 0) is in cell (1, 0), an odd sum, so dark; (8, 8)
  // is light again.
  const bool light = ((x / kPatternCell) + (y / kPatternCell)) % 2 == 0;
  if (!light) return {0.1f, 0.1f, 0.1f, 1};
  return {static_cast<float>(x) / static_cast<float>(width), static_cast<float>(y) / static_cast<float>(height), 0.8f, 1};
}

}  // namespace

Camera* Camera::main(const Engine& engine) {
  for (Camera* camera : engine.findObjectsOfType<Camera>()) {
    if (camera->gameObject().compareTag("MainCamera")) return camera;
  }
  return nullptr;
}

Camera* Camera::main() {
  const Engine* engine = Engine::currentOrNull();
  return engine ? main(*engine) : nullptr;
}

void Camera::onEnable() { RenderSystem::of(engine()).add(*this); }

void Camera::onDisable() { RenderSystem::of(engine()).remove(*this); }

void Camera::setFieldOfView(float degrees) {
  if (std::isnan(degrees)) return;
  fieldOfView_ = clamp(degrees, 1.0f, 179.0f);
}

void Camera::setPixelSize(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxFrameBufferSide || height > kMaxFrameBufferSide) {
    logError("Camera::setPixelSize: " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1.." +
             std::to_string(kMaxFrameBufferSide) + "; the size stays " + std::to_string(width_) + " x " +
             std::to_string(height_));
    return;
  }
  width_ = width;
  height_ = height;
}

const FrameBuffer& Camera::frameBuffer() const {
  if (stale_) {
    // The postponed clear happens behind a const getter, which is why stale_ and image_ are
    // mutable.
    const_cast<Camera*>(this)->clearImage();
    stale_ = false;
  }
  return image_;
}

void Camera::clearImage() {
  if (image_.width() != width_ || image_.height() != height_) image_.resize(width_, height_);
  if (clear_ == CameraClear::SolidColor) {
    image_.fill(backgroundColor_);
    return;
  }
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) image_.at(x, y) = patternAt(x, y, width_, height_);
  }
}

void Camera::render() {
  ++renders_;
  stale_ = true;
  // Effects run in the order of the object's components, each reading the previous one's result.
  for (const auto& component : gameObject().components()) {
    auto* effect = dynamic_cast<ImageEffect*>(component.get());
    if (!effect || !effect->isActiveAndEnabled()) continue;
    if (stale_) {
      clearImage();
      stale_ = false;
    }
    // Each effect starts with a destination of the image's size in the clear colour, without
    // leftovers from the effect before; resize fills it too.
    if (scratch_.width() != image_.width() || scratch_.height() != image_.height()) {
      scratch_.resize(image_.width(), image_.height());
    } else {
      scratch_.fill(Color::clear());
    }
    // Cleared only after renderImage returns, so an effect that is cut short leaves image_ as the
    // input for the next one.
    bool failed = true;
    engine().guarded(effect, "renderImage", [&] {
      effect->renderImage(image_, scratch_);
      failed = false;
    });
    if (failed || scratch_.empty()) continue;
    // Makes the output the new image without copying pixels; the old image becomes the next
    // scratch buffer.
    std::swap(image_, scratch_);
  }
}

}  // namespace nm
