#pragma once
// Materials: a shader by name plus named properties. Renderers share a material until someone asks
// for the renderer's own instance.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Texture.h"

namespace platform {

inline constexpr int RENDER_QUEUE_GEOMETRY = 2000;
inline constexpr int RENDER_QUEUE_TRANSPARENT = 3000;

class Material : public Asset {
 public:
  // Known shaders: "Standard", "Legacy Shaders/Diffuse", "Legacy Shaders/Transparent/Diffuse",
  // "Unlit/Color", "Unlit/Texture", "Unlit/Transparent", "UI/Default", "Sprites/Default",
  // "Particles/Standard Unlit". An unknown name falls back to "Standard".
  explicit Material(std::string shaderName = "Standard");

  std::string name;

  const std::string& shaderName() const { return shader_; }
  // Swapping the shader resets the render queue to the new shader's default.
  void setShader(const std::string& shaderName);
  static bool isKnownShader(const std::string& shaderName);
  ShaderProgram program() const { return program_; }
  BlendMode blend() const { return blend_; }

  // `_Color`, white by default.
  glm::vec4 color() const { return getColor("_Color"); }
  void setColor(glm::vec4 c) { setColor("_Color", c); }
  glm::vec4 getColor(const std::string& property) const;
  void setColor(const std::string& property, glm::vec4 c);
  float getFloat(const std::string& property, float fallback = 0.0f) const;
  void setFloat(const std::string& property, float value);
  bool hasProperty(const std::string& property) const;

  std::shared_ptr<Texture> mainTexture;
  glm::vec2 mainTextureScale{1.0f};
  glm::vec2 mainTextureOffset{0.0f};

  int renderQueue() const { return renderQueue_; }
  void setRenderQueue(int queue) { renderQueue_ = queue; }
  bool isTransparent() const { return renderQueue_ >= 2500 || blend_ == BlendMode::Alpha; }

  std::shared_ptr<Material> clone() const;

 private:
  std::string shader_;
  ShaderProgram program_ = ShaderProgram::Lit;
  BlendMode blend_ = BlendMode::Opaque;
  int renderQueue_ = RENDER_QUEUE_GEOMETRY;
  std::vector<std::pair<std::string, glm::vec4>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace platform
