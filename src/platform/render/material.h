#pragma once
// Materials: a shader plus the values it is drawn with. Materials are assets, shared between renderers
// through std::shared_ptr; copying one makes an independent material (a renderer's own instance is such a
// copy, see renderer.h).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace nm {

class Shader;

class Material {
public:
  // The main colour and main texture are the properties "_Color" and "_MainTex".
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kMainTexture = "_MainTex";

  explicit Material(const Shader* shader = nullptr, std::string name = {});

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // May be null (a shader that was not found).
  const Shader* shader() const { return shader_; }
  void setShader(const Shader* shader) { shader_ = shader; }

  // White until set.
  Color color() const { return getColor(kColor); }
  void setColor(Color color) { setColor(kColor, color); }
  // Null until set.
  const std::shared_ptr<const Texture>& mainTexture() const { return mainTexture_; }
  void setMainTexture(std::shared_ptr<const Texture> texture) { mainTexture_ = std::move(texture); }

  // Named parameters. A float never set reads 0; a colour never set reads (0, 0, 0, 0).
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  void setColor(std::string_view name, Color value);
  Color getColor(std::string_view name) const;
  // True for "_MainTex" once a texture is set and for every float or colour that has been set.
  bool hasProperty(std::string_view name) const;

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

private:
  std::string name_;
  const Shader* shader_;
  std::shared_ptr<const Texture> mainTexture_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace nm
