#pragma once
// A camera: the view's parameters and the image it renders each frame.
//
// In the render phase the RenderSystem has every active and enabled camera render, lowest depth first.
// Nothing is drawn from the scene yet: rendering clears the camera's frame buffer (a solid colour or a test
// pattern), then runs the image effects on the camera's object over it (image_effect.h). frameBuffer()
// holds the result until the next render. A camera installs the RenderSystem when it wakes.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/frame_buffer.h"

namespace nm {

class Engine;

// What a camera's image starts as before the image effects run.
enum class CameraClear {
  SolidColor,   // the background colour
  TestPattern,  // a fixed checkerboard with colour ramps, so that filters have edges to act on
};

class Camera : public Component {
public:
  static constexpr int kDefaultWidth = 160;
  static constexpr int kDefaultHeight = 90;

  // The first active and enabled camera on an object tagged "MainCamera"; null when there is none.
  static Camera* main(const Engine& engine);
  // The same in the current engine; null when there is no engine.
  static Camera* main();

  void onEnable() override;
  void onDisable() override;

  // Vertical, in degrees; kept in 1..179 (NaN is ignored).
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees);
  float nearClipPlane() const { return nearClipPlane_; }
  void setNearClipPlane(float distance) { nearClipPlane_ = distance; }
  float farClipPlane() const { return farClipPlane_; }
  void setFarClipPlane(float distance) { farClipPlane_ = distance; }
  // Cameras render in increasing depth; equal depths in the order they were found.
  float depth() const { return depth_; }
  void setDepth(float depth) { depth_ = depth; }
  // The layers drawn, one bit per layer; -1 draws every layer.
  int cullingMask() const { return cullingMask_; }
  void setCullingMask(int mask) { cullingMask_ = mask; }
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color) { backgroundColor_ = color; }
  CameraClear clear() const { return clear_; }
  void setClear(CameraClear clear) { clear_ = clear; }

  // Size of the rendered image in pixels. A side outside 1..kMaxFrameBufferSide logs an error and changes
  // nothing.
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  void setPixelSize(int width, int height);
  float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

  // Clears the image and runs the image effects. The render phase calls it; calling it directly renders
  // one more time.
  void render();
  // The last rendered image after every effect; empty before the first render.
  // Cleared on demand when no image effect ran over the last render: a camera without effects costs
  // nothing per frame.
  const FrameBuffer& frameBuffer() const;
  // How many times this camera has rendered.
  std::uint64_t renderCount() const { return renders_; }

private:
  void clearImage();

  float fieldOfView_ = 60;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
  float depth_ = 0;
  int cullingMask_ = -1;
  Color backgroundColor_{0.19f, 0.30f, 0.47f, 0};
  CameraClear clear_ = CameraClear::SolidColor;
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  mutable FrameBuffer image_;
  mutable bool stale_ = false;  // a render happened but its clear is still due (empty before the first)
  FrameBuffer scratch_;  // the next effect's destination
  std::uint64_t renders_ = 0;
};

}  // namespace nm
