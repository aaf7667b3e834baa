/*
 * Writes an object tree as template JSON and saves it to disk. writeTemplate walks the tree with
 * writeNode, which collects fields by running visitFields over a JsonFieldWriter, while a
 * WriteContext turns object pointers into paths relative to a root. A node whose source template
 * is cached is written as an instance, and diffInstance adds its differences from that template.
 * The diff works with three contexts: one for the file, used for output, and one each for instance
 * and template, used for comparing.
 */
#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/JsonOutText.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

// The documents are put together with the JSON library; the field writers hand over JsonOut.
using Json = nlohmann::json;

class TreeWriteContext : public WriteContext {
 public:
  TreeWriteContext(const AssetDatabase& db, const SceneObject& root) : db_(db), root_(root) {}

  // A component is reduced to its owning object, and the climb from there ends at root_ or at the
  // top of some other tree. Outside the written tree only the root object of a template can be
  // expressed.
  JsonOut reference(const Object* target) override {
    const SceneObject* obj = dynamic_cast<const SceneObject*>(target);
    const Component* comp = dynamic_cast<const Component*>(target);
    if (comp) obj = &comp->sceneObject();
    if (!obj) return nullptr;
    const SceneObject* top = obj;
    while (top != &root_ && top->parent()) top = top->parent();
    if (top != &root_) {
      const std::string t = db_.templatePath(top);
      JsonOut r;
      if (!t.empty() && obj == top) r["template"] = t;
      return r;  // null outside the written tree: it cannot be expressed in the file
    }
    std::string path;
    // Built from the target upwards: for Hand under Arm it is first "Hand", then "Arm/Hand". The
    // root gives an empty path, which the reader takes as the root again.
    for (const SceneObject* o = obj; o != &root_; o = o->parent()) {
      path = o->name() + (path.empty() ? "" : "/" + path);
    }
    JsonOut r;
    r["path"] = path;
    // The type tells the reader which component of the object is meant.
    if (comp) r["type"] = comp->typeName();
    return r;
  }
  // The asset must not be null here.
  JsonOut assetReference(const Asset* asset) override { return asset->assetPath; }

 private:
  const AssetDatabase& db_;
  const SceneObject& root_;
};

class JsonFieldWriter : public FieldVisitor {
 public:
  explicit JsonFieldWriter(WriteContext& ctx) : ctx_(ctx) {}
  void field(const char* name, void* value, const FieldOps& ops) override {
    out[name] = toJsonText(ops.write(value, ctx_));
  }
  // Starts as an object, not null, so a component without fields is written as {}, which the
  // reader accepts.
  Json out = Json::object();

 private:
  WriteContext& ctx_;
};

Json fieldsOf(Component& c, WriteContext& ctx) {
  JsonFieldWriter w(ctx);
  c.visitFields(w);
  return w.out;
}

Json transformOf(const SceneObject& o, WriteContext& ctx) {
  JsonFieldWriter t(ctx);
  o.transform().visitFields(t);
  t.out.erase("enabled");
  const vec3 e = o.transform().localEulerAngles();
  // Replaces whatever the visitor wrote under this key with the three local Euler angles.
  t.out["rotation"] = Json::array({e.x, e.y, e.z});
  return t.out;
}

void writeBasics(const SceneObject& o, Json& n, WriteContext& ctx, const Engine& engine) {
  n["name"] = o.name();
  if (!o.activeSelf()) n["active"] = false;
  if (o.tag() != "Untagged") n["tag"] = o.tag();
  if (o.layer() != 0) {
    const std::string ln = engine.layerName(o.layer());
    // A layer without a name is written as its number; the reader takes both forms.
    n["layer"] = ln.empty() ? Json(o.layer()) : Json(ln);
  }
  n["transform"] = transformOf(o, ctx);
}

Json writeNode(const SceneObject& o, WriteContext& ctx, const AssetDatabase& db);

// Records how an instance differs from its template: changed fields, flags and placements as
// overrides, objects and components it has beyond the template as additions. Both sides are
// written relative to their own roots so that references inside them compare equal.
void diffInstance(const SceneObject& inst, const SceneObject& proto, const std::string& path,
                  bool isRoot, WriteContext& fileCtx, WriteContext& instCtx, WriteContext& protoCtx,
                  const AssetDatabase& db, Json& overrides, Json& additions) {
  // For the root these values are written on the instance node itself by writeBasics, so they are
  // not overrides.
  if (!isRoot) {
    if (inst.activeSelf() != proto.activeSelf()) {
      overrides.push_back(Json{{"path", path}, {"active", inst.activeSelf()}});
    }
    // Compared in each side's own context but written in the file's, because the reader resolves
    // paths from the root of the file.
    if (transformOf(inst, instCtx) != transformOf(proto, protoCtx)) {
      overrides.push_back(Json{{"path", path}, {"transform", transformOf(inst, fileCtx)}});
    }
  }
  // Marks template components already paired, so that two of the same type are matched in order
  // and not both with the first.
  std::vector<bool> used(proto.components().size(), false);
  Json addedComponents = Json::array();
  // Index 0 is skipped on both sides, and the transform is handled separately above. That leaves 0
  // free to mean that no match was found.
  for (size_t i = 1; i < inst.components().size(); ++i) {
    Component& c = *inst.components()[i];
    size_t match = 0;
    for (size_t k = 1; k < proto.components().size(); ++k) {
      if (!used[k] && std::string(proto.components()[k]->typeName()) == c.typeName()) {
        match = k;
        break;
      }
    }
    if (match == 0) {
      addedComponents.push_back(Json{{"type", c.typeName()}, {"fields", fieldsOf(c, fileCtx)}});
      continue;
    }
    used[match] = true;
    const Json mine = fieldsOf(c, instCtx);
    const Json theirs = fieldsOf(*proto.components()[match], protoCtx);
    // The same reference can read differently here: in an instance named Arm directly below the
    // file's root, a path "Hand" in mine is "Arm/Hand" in written.
    const Json written = fieldsOf(c, fileCtx);
    Json changed = Json::object();
    for (auto it = mine.begin(); it != mine.end(); ++it) {
      if (!theirs.contains(it.key()) || theirs[it.key()] != it.value())
        changed[it.key()] = written[it.key()];
    }
    if (!changed.empty()) {
      overrides.push_back(Json{{"path", path}, {"component", c.typeName()}, {"fields", changed}});
    }
  }
  if (!addedComponents.empty())
    additions.push_back(Json{{"path", path}, {"components", addedComponents}});

  std::vector<bool> usedChild(proto.childCount(), false);
  Json addedChildren = Json::array();
  for (size_t i = 0; i < inst.childCount(); ++i) {
    const SceneObject& ch = *inst.child(i);
    const SceneObject* counterpart = nullptr;
    for (size_t k = 0; k < proto.childCount(); ++k) {
      // Children are paired by name, each template child at most once, so equal names match in
      // order.
      if (!usedChild[k] && proto.child(k)->name() == ch.name()) {
        usedChild[k] = true;
        counterpart = proto.child(k);
        break;
      }
    }
    if (!counterpart) {
      // Written whole in the file's context, since the template has nothing to compare it with.
      addedChildren.push_back(writeNode(ch, fileCtx, db));
      continue;
    }
    diffInstance(ch, *counterpart, path.empty() ? ch.name() : path + "/" + ch.name(), false,
                 fileCtx, instCtx, protoCtx, db, overrides, additions);
  }
  if (!addedChildren.empty())
    additions.push_back(Json{{"path", path}, {"children", addedChildren}});
}

Json writeNode(const SceneObject& o, WriteContext& ctx, const AssetDatabase& db) {
  const Engine& engine = const_cast<AssetDatabase&>(db).engine();
  Json n = Json::object();
  // If the source template is not in the cache, there is nothing to compare with, and the object
  // is written out in full as a plain node.
  if (const SceneObject* proto =
          o.sourceTemplate().empty() ? nullptr : db.cachedTemplate(o.sourceTemplate())) {
    n["instance"] = o.sourceTemplate();
    writeBasics(o, n, ctx, engine);
    if (o.activeSelf() == proto->activeSelf()) n.erase("active");
    if (!o.activeSelf()) n["active"] = false;
    // Each context is rooted at its own side, so a reference to the same inner object gives the
    // same path in both.
    TreeWriteContext instCtx(db, o), protoCtx(db, *proto);
    Json overrides = Json::array(), additions = Json::array();
    diffInstance(o, *proto, "", true, ctx, instCtx, protoCtx, db, overrides, additions);
    if (!overrides.empty()) n["overrides"] = overrides;
    if (!additions.empty()) n["additions"] = additions;
    return n;
  }
  writeBasics(o, n, ctx, engine);
  Json comps = Json::array();
  for (size_t i = 1; i < o.components().size(); ++i) {
    Component& c = *o.components()[i];
    comps.push_back(Json{{"type", c.typeName()}, {"fields", fieldsOf(c, ctx)}});
  }
  if (!comps.empty()) n["components"] = comps;
  if (o.childCount() > 0) {
    Json ch = Json::array();
    // The context is passed on unchanged, which keeps paths relative to the root of the file at
    // every depth.
    for (size_t i = 0; i < o.childCount(); ++i) ch.push_back(writeNode(*o.child(i), ctx, db));
    n["children"] = ch;
  }
  return n;
}

}  // namespace

std::string AssetDatabase::writeTemplate(const SceneObject& root) const {
  TreeWriteContext ctx(*this, root);
  nlohmann::json doc{{"format", "marionette-template"}, {"version", 1}};
  doc["root"] = writeNode(root, ctx, *this);
  return doc.dump(2);
}

bool AssetDatabase::saveTemplate(const SceneObject& root, const std::string& path) const {
  const std::string text = writeTemplate(root) + "\n";
  const std::filesystem::path target = fullPath(path);
  // The temporary file is in the target's directory, so the rename stays within one directory.
  const std::filesystem::path tmp = target.string() + ".tmp";
  // Write beside the target and rename, so a crash never leaves a half-written template.
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // Flushing brings write errors into the stream state before the check. The stream is then
    // closed at the end of the block, ahead of the rename.
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  // With the error code, a failed rename comes back as false instead of an exception.
  std::filesystem::rename(tmp, target, ec);
  return !ec;
}

}  // namespace platform
