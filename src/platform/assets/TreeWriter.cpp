#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

class TreeWriteContext : public WriteContext {
 public:
  TreeWriteContext(const AssetDatabase& db, const SceneObject& root) : db_(db), root_(root) {}

  Json reference(const Object* target) override {
    const SceneObject* obj = dynamic_cast<const SceneObject*>(target);
    const Component* comp = dynamic_cast<const Component*>(target);
    if (comp) obj = &comp->sceneObject();
    if (!obj) return Json();
    const SceneObject* top = obj;
    while (top->parent()) top = top->parent();
    if (top != &root_) {
      const std::string t = db_.templatePath(top);
      if (!t.empty() && obj == top) return Json{{"template", t}};
      return Json();  // outside the written tree: cannot be expressed in the file
    }
    std::string path;
    for (const SceneObject* o = obj; o != &root_; o = o->parent()) {
      path = o->name() + (path.empty() ? "" : "/" + path);
    }
    Json r{{"path", path}};
    if (comp) r["type"] = comp->typeName();
    return r;
  }
  Json assetReference(const Asset* asset) override { return asset->assetPath; }

 private:
  const AssetDatabase& db_;
  const SceneObject& root_;
};

class JsonFieldWriter : public FieldVisitor {
 public:
  explicit JsonFieldWriter(WriteContext& ctx) : ctx_(ctx) {}
  void field(const char* name, void* value, const FieldOps& ops) override {
    out[name] = ops.write(value, ctx_);
  }
  Json out = Json::object();

 private:
  WriteContext& ctx_;
};

Json writeNode(const SceneObject& o, WriteContext& ctx, const Engine& engine) {
  Json n = Json::object();
  n["name"] = o.name();
  if (!o.activeSelf()) n["active"] = false;
  if (o.tag() != "Untagged") n["tag"] = o.tag();
  if (o.layer() != 0) {
    const std::string ln = engine.layerName(o.layer());
    n["layer"] = ln.empty() ? Json(o.layer()) : Json(ln);
  }
  JsonFieldWriter t(ctx);
  o.transform().visitFields(t);
  t.out.erase("enabled");
  t.out["rotation"] = Json::array();
  const vec3 e = o.transform().localEulerAngles();
  t.out["rotation"] = Json::array({e.x, e.y, e.z});
  n["transform"] = t.out;
  Json comps = Json::array();
  for (size_t i = 1; i < o.components().size(); ++i) {
    Component& c = *o.components()[i];
    JsonFieldWriter w(ctx);
    c.visitFields(w);
    comps.push_back(Json{{"type", c.typeName()}, {"fields", w.out}});
  }
  if (!comps.empty()) n["components"] = comps;
  if (o.childCount() > 0) {
    Json ch = Json::array();
    for (size_t i = 0; i < o.childCount(); ++i) ch.push_back(writeNode(*o.child(i), ctx, engine));
    n["children"] = ch;
  }
  return n;
}

}  // namespace

std::string AssetDatabase::writeTemplate(const SceneObject& root) const {
  TreeWriteContext ctx(*this, root);
  Json doc{{"format", "marionette-template"}, {"version", 1}};
  doc["root"] = writeNode(root, ctx, engine_);
  return doc.dump(2);
}

bool AssetDatabase::saveTemplate(const SceneObject& root, const std::string& path) const {
  const std::string text = writeTemplate(root) + "\n";
  const std::filesystem::path target = fullPath(path);
  const std::filesystem::path tmp = target.string() + ".tmp";
  // Write beside the target and rename, so a crash never leaves a half-written template.
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, target, ec);
  return !ec;
}

}  // namespace platform
