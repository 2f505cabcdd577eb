#pragma once
// A full-screen effect: a component on a camera's object that turns the camera's image into a new one.

#include "platform/core/component.h"
#include "platform/render/frame_buffer.h"

namespace nm {

class Material;

class ImageEffect : public Component {
public:
  // Called in the render phase, once per frame the camera on the same object renders, for every active
  // and enabled effect in component order; each effect's dst is the next one's src. dst has src's size
  // and reads transparent black; the effect must write all of it (blit() is the usual way). The buffers
  // live only for the call. If it throws, the error is logged and src goes on unchanged.
  virtual void renderImage(const FrameBuffer& src, FrameBuffer& dst) = 0;
  // The material whose shader and values the effect draws with, so that a front end can run the same pass
  // on the screen; null when it has none.
  virtual const Material* effectMaterial() const { return nullptr; }
};

}  // namespace nm
