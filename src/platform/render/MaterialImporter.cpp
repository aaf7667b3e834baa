// Materials kept as files ("format": "marionette-material"), so that a template field holding a
// material can name one by path. Reading is strict: an unknown key, shader or value kind is an
// error naming the file and the key, never a material that quietly looks different.
//
//   {"format": "marionette-material", "shader": "Legacy Shaders/Diffuse",
//    "color": [0.8, 0.7, 0.6, 1], "colors": {"_EmissionColor": [0, 0, 0, 1]},
//    "floats": {"_Glossiness": 0.2}, "mainTexture": "sprites/road.png",
//    "mainTextureScale": [4, 1], "mainTextureOffset": [0, 0], "renderQueue": 2000}

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets/AssetDatabase.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace platform {

namespace {

using nlohmann::json;

struct Reader {
  const std::string& path;
  [[noreturn]] void fail(const std::string& key, const std::string& what) const {
    throw LoadError(path + ": /" + key + ": " + what);
  }
  float number(const json& j, const std::string& key) const {
    if (!j.is_number()) fail(key, "expected a number");
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e9) fail(key, "not a finite number");
    return static_cast<float>(d);
  }
  // [r, g, b] or [r, g, b, a], each from 0 up (colours brighter than white are allowed).
  glm::vec4 colour(const json& j, const std::string& key) const {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
      fail(key, "expected a colour of 3 or 4 numbers");
    glm::vec4 c(1.0f);
    for (size_t i = 0; i < j.size(); ++i) {
      c[static_cast<int>(i)] = number(j[i], key);
      if (c[static_cast<int>(i)] < 0.0f) fail(key, "a colour cannot be negative");
    }
    return c;
  }
  glm::vec2 pair(const json& j, const std::string& key) const {
    if (!j.is_array() || j.size() != 2) fail(key, "expected 2 numbers");
    return {number(j[0], key), number(j[1], key)};
  }
};

std::shared_ptr<Asset> importMaterial(AssetDatabase& db, const std::string& path) {
  auto text = db.readText(path);
  if (!text) throw LoadError(path + ": file not found");
  json j = json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw LoadError(path + ": not a JSON object");
  const Reader r{path};
  auto material = std::make_shared<Material>();
  material->name = path;
  // The shader first: it sets the render queue that "renderQueue" may then override.
  if (auto it = j.find("shader"); it != j.end()) {
    if (!it->is_string()) r.fail("shader", "expected a shader name");
    if (!Material::isKnownShader(it->get<std::string>()))
      r.fail("shader", "unknown shader \"" + it->get<std::string>() + "\"");
    material->setShader(it->get<std::string>());
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (key == "format" || key == "shader") {
      continue;
    } else if (key == "name") {
      if (!v.is_string()) r.fail(key, "expected a string");
      material->name = v.get<std::string>();
    } else if (key == "color") {
      material->setColor(r.colour(v, key));
    } else if (key == "colors" || key == "floats") {
      if (!v.is_object()) r.fail(key, "expected an object of named properties");
      for (auto p = v.begin(); p != v.end(); ++p) {
        const std::string where = key + "/" + p.key();
        if (p.key().empty()) r.fail(where, "a property needs a name");
        if (key == "colors")
          material->setColor(p.key(), r.colour(p.value(), where));
        else
          material->setFloat(p.key(), r.number(p.value(), where));
      }
    } else if (key == "mainTexture") {
      if (v.is_null()) continue;
      if (!v.is_string()) r.fail(key, "expected an image path");
      try {
        material->mainTexture = std::dynamic_pointer_cast<Texture>(
            db.requireAsset(v.get<std::string>(), typeid(Texture)));
      } catch (const std::exception& e) {
        r.fail(key, e.what());
      }
      if (!material->mainTexture) r.fail(key, "\"" + v.get<std::string>() + "\" is not an image");
    } else if (key == "mainTextureScale") {
      material->mainTextureScale = r.pair(v, key);
    } else if (key == "mainTextureOffset") {
      material->mainTextureOffset = r.pair(v, key);
    } else if (key == "renderQueue") {
      if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 5000)
        r.fail(key, "expected a whole number from 0 to 5000");
      material->setRenderQueue(static_cast<int>(v.get<long long>()));
    } else {
      r.fail(key, "unknown key");
    }
  }
  return material;
}

}  // namespace

// Installed by the library's registerTypes().
void registerMaterialImporter(ImporterRegistry& r) {
  r.formats["marionette-material"] = importMaterial;
}

}  // namespace platform

MARIONETTE_REGISTER_IMPORTERS(platform::registerMaterialImporter)
