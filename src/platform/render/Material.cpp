/*
 * Resolves shader names to a program, blend mode and render queue through a fixed table, and
 * stores a material's colours and numbers by property name. The constructor and clone both go
 * through setShader, which copies one table row into the material. Properties sit in lists of
 * pairs searched from the front; a setter overwrites an existing entry before it would append a
 * new one.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace platform {

namespace {

struct ShaderInfo {
  const char* name;
  ShaderProgram program;
  BlendMode blend;
  int queue;
};

// The first row doubles as the fallback in setShader, so its position matters. Names match
// exactly, including case, and alpha-blended rows go in the transparent queue.
const ShaderInfo SHADERS[] = {
    {"Standard", ShaderProgram::Lit, BlendMode::Opaque, RENDER_QUEUE_GEOMETRY},
    {"Legacy Shaders/Diffuse", ShaderProgram::Lit, BlendMode::Opaque, RENDER_QUEUE_GEOMETRY},
    {"Legacy Shaders/Transparent/Diffuse", ShaderProgram::Lit, BlendMode::Alpha,
     RENDER_QUEUE_TRANSPARENT},
    {"Unlit/Color", ShaderProgram::Unlit, BlendMode::Opaque, RENDER_QUEUE_GEOMETRY},
    {"Unlit/Texture", ShaderProgram::Unlit, BlendMode::Opaque, RENDER_QUEUE_GEOMETRY},
    {"Unlit/Transparent", ShaderProgram::Unlit, BlendMode::Alpha, RENDER_QUEUE_TRANSPARENT},
    {"UI/Default", ShaderProgram::Unlit, BlendMode::Alpha, RENDER_QUEUE_TRANSPARENT},
    {"Sprites/Default", ShaderProgram::Unlit, BlendMode::Alpha, RENDER_QUEUE_TRANSPARENT},
    {"Particles/Standard Unlit", ShaderProgram::Unlit, BlendMode::Alpha, RENDER_QUEUE_TRANSPARENT},
};

const ShaderInfo* findShader(const std::string& name) {
  for (const ShaderInfo& s : SHADERS)
    if (name == s.name) return &s;
  return nullptr;
}

}  // namespace

Material::Material(std::string shaderName) { setShader(shaderName); }

bool Material::isKnownShader(const std::string& shaderName) {
  return findShader(shaderName) != nullptr;
}

void Material::setShader(const std::string& shaderName) {
  const ShaderInfo* info = findShader(shaderName);
  // An unknown name ends up stored as "Standard", so the requested name is lost; isKnownShader can
  // tell beforehand.
  if (!info) info = &SHADERS[0];
  shader_ = info->name;
  program_ = info->program;
  // Blend mode and queue are reset to the table's values on each shader change, while colours and
  // floats stay.
  blend_ = info->blend;
  renderQueue_ = info->queue;
}

glm::vec4 Material::getColor(const std::string& property) const {
  for (const auto& [k, v] : colors_)
    if (k == property) return v;
  // A colour that was never set reads as opaque white, which leaves a product unchanged.
  return glm::vec4(1.0f);
}

void Material::setColor(const std::string& property, glm::vec4 c) {
  for (auto& [k, v] : colors_)
    if (k == property) {
      v = c;
      return;
    }
  colors_.emplace_back(property, c);
}

float Material::getFloat(const std::string& property, float fallback) const {
  for (const auto& [k, v] : floats_)
    if (k == property) return v;
  return fallback;
}

void Material::setFloat(const std::string& property, float value) {
  for (auto& [k, v] : floats_)
    if (k == property) {
      v = value;
      return;
    }
  floats_.emplace_back(property, value);
}

bool Material::hasProperty(const std::string& property) const {
  // These two count as present even when never set; getColor("_Color") then returns white.
  if (property == "_Color" || property == "_MainTex") return true;
  return std::any_of(colors_.begin(), colors_.end(),
                     [&](auto& p) { return p.first == property; }) ||
         std::any_of(floats_.begin(), floats_.end(), [&](auto& p) { return p.first == property; });
}

std::shared_ptr<Material> Material::clone() const {
  auto copy = std::make_shared<Material>(shader_);
  copy->name = name;
  copy->assetPath = assetPath;
  // These copies must follow construction, which has just filled the same members from the shader
  // table; the source's current values win. The property lists are copied as well, so setting a
  // colour on the clone leaves the source unchanged.
  copy->blend_ = blend_;
  copy->program_ = program_;
  copy->renderQueue_ = renderQueue_;
  copy->colors_ = colors_;
  copy->floats_ = floats_;
  copy->mainTexture = mainTexture;
  copy->mainTextureScale = mainTextureScale;
  copy->mainTextureOffset = mainTextureOffset;
  return copy;
}

}  // namespace platform
