#pragma once
// A linked GLSL program. Needs a current OpenGL context for its whole life; compile and link errors throw
// std::runtime_error with the driver's log.

#include "platform/window/gl.h"

namespace nm::window {

class GpuProgram {
public:
  GpuProgram(const char* vertexSource, const char* fragmentSource);
  ~GpuProgram();
  GpuProgram(const GpuProgram&) = delete;
  GpuProgram& operator=(const GpuProgram&) = delete;

  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
  GLuint id_ = 0;
};

}  // namespace nm::window
