#pragma once
// Full-screen copies between frame buffers, the building block of image effects.

namespace nm {

class FrameBuffer;
class Material;

// Gives dst the size of src, then runs the material's shader pass from src into dst; copies src when there
// is no material, no shader or no pass. src and dst may not be the same buffer. A src without pixels
// leaves dst empty.
void blit(const FrameBuffer& src, FrameBuffer& dst, const Material* material = nullptr);

}  // namespace nm
