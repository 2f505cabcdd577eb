#pragma once
// Shaders, found by name. A shader is an asset that lives for the whole process; the registry hands out
// stable pointers. Nothing draws geometry yet, so a shader is its name plus, for image effects, an optional
// full-screen pass that blit() runs.
//
// Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace nm {

class FrameBuffer;
class Material;

// Writes dst from src using the material's parameters. dst already has src's size when the pass starts.
using ShaderPass = std::function<void(const FrameBuffer& src, FrameBuffer& dst, const Material& material)>;

class Shader {
public:
  // The names the scenes use are known from the start: "Standard", "Unlit/Color", "Unlit/Texture",
  // "Sprites/Default" and "Hidden/VexaEffects/Image Effects/CrispEffect".
  // Null for an unknown name; the first miss of each name logs an error.
  static const Shader* find(std::string_view name);
  // Registers a shader, or gives a known one this pass. The pointer stays valid until the process ends.
  static const Shader* define(std::string name, ShaderPass pass = {});

  const std::string& name() const { return name_; }
  // Empty when the shader has no full-screen pass; blit() then copies.
  const ShaderPass& pass() const { return pass_; }

  explicit Shader(std::string name) : name_(std::move(name)) {}
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

private:
  std::string name_;
  ShaderPass pass_;
};

}  // namespace nm
