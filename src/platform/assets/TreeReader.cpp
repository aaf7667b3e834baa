/*
 * Turns parsed template, scene and data asset JSON into objects, and reports bad input as a
 * LoadError naming the file and the place in it. readTemplate and readScene check the header and
 * build each tree through readNode, which recurses into children and passes components and
 * overrides to helpers. Field values are filled in by visitFields, with this reader as the
 * context. References by path are queued during the build and assigned by resolveAll at the end,
 * because their targets may come later in the file. Every pushPath needs its popPath, or later
 * messages point to the wrong place.
 */
#include "platform/assets/TreeReader.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {

const std::vector<std::string> NODE_KEYS = {"name",      "active",     "tag",     "layer",
                                            "transform", "components", "children"};
// An instance node has no components key of its own: components beyond the template go under
// additions, changed ones under overrides.
const std::vector<std::string> INSTANCE_KEYS = {"instance",  "name",      "active",
                                                "tag",       "layer",     "transform",
                                                "overrides", "additions", "children"};

}  // namespace

// The location is taken before the throw. path_ is not unwound afterwards, so a reader that has
// failed still holds the segments of the failing place.
void TreeReader::fail(const std::string& message) { throw LoadError(where() + message); }

std::string TreeReader::where() const {
  // List indexes join on without a slash: root, children, [2], name becomes "at
  // /root/children[2]/name: " after the file name. With no segments only the file name is given.
  std::string p;
  for (const auto& s : path_) {
    if (!s.empty() && s[0] == '[') {
      p += s;
    } else {
      p += "/" + s;
    }
  }
  return file_ + ": " + (p.empty() ? std::string() : "at " + p + ": ");
}

JsonDocument TreeReader::parse(const std::string& text, const std::string& file) {
  try {
    // The JSON limit is 64 * 4 = 256 levels, because one object level can cost several JSON
    // levels. A plain child takes two (the list and the node), while a child under additions takes
    // four (additions list, addition, children list, node).
    return JsonDocument::parse(text, MAX_NESTING * 4);
  } catch (const JsonSyntaxError& e) {
    throw LoadError(file + ": invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
  }
}

void TreeReader::checkHeader(const JsonIn& doc, const char* format) {
  if (!doc.is_object()) fail("expected a JSON object at the top level");
  auto f = doc.find("format");
  // The tests run left to right, so get is reached only when the value exists and is a string.
  if (f == doc.end() || !f->is_string() || f->get<std::string>() != format) {
    fail(std::string("not a ") + format + " file (\"format\" must be \"" + format + "\")");
  }
  auto v = doc.find("version");
  if (v == doc.end()) fail("missing \"version\"");
  if (!v->is_number_integer()) {
    fail(std::string("\"version\" must be a whole number such as 1, not ") +
         (v->is_string()   ? "a string"
          : v->is_number() ? "a decimal number"
                           : "another kind of value"));
  }
  if (v->get<int64_t>() != 1) {
    fail("unsupported version " + std::to_string(v->get<int64_t>()) +
         " (this build reads version 1)");
  }
}

std::unique_ptr<SceneObject> TreeReader::readTemplate(const JsonIn& doc) {
  checkHeader(doc, "marionette-template");
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "format" && it.key() != "version" && it.key() != "root") {
      fail("unknown field \"" + it.key() + "\"");
    }
  }
  if (!doc.contains("root")) fail("missing \"root\"");
  pushPath("root");
  auto root = readNode(doc["root"], nullptr, 0);
  popPath();
  // roots_ holds plain pointers and owns nothing; root stays alive here until resolveAll is done.
  // It must be set first, as resolveAll looks up paths from it.
  roots_ = {root.get()};
  resolveAll();
  return root;
}

std::vector<std::unique_ptr<SceneObject>> TreeReader::readScene(const JsonIn& doc) {
  checkHeader(doc, "marionette-scene");
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "format" && it.key() != "version" && it.key() != "roots" &&
        it.key() != "layers") {
      fail("unknown field \"" + it.key() + "\"");
    }
  }
  if (doc.contains("layers")) {
    pushPath("layers");
    const JsonIn& l = doc["layers"];
    if (!l.is_object()) fail("expected an object of layer numbers by name");
    for (auto it = l.begin(); it != l.end(); ++it) {
      if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 31) {
        fail("layer \"" + it.key() + "\" needs a number from 0 to 31");
      }
      // Names are set before the roots are read, so a node in this same scene can give its layer
      // by name. They are set on the engine itself, and those already set remain if a later entry
      // fails.
      db_.engine().setLayerName(static_cast<int>(it->get<int64_t>()), it.key());
    }
    popPath();
  }
  const JsonIn* roots = doc.contains("roots") ? &doc["roots"] : nullptr;
  if (!roots || !roots->is_array()) fail("\"roots\" must be a list of objects");
  std::vector<std::unique_ptr<SceneObject>> out;
  pushPath("roots");
  for (size_t i = 0; i < roots->size(); ++i) {
    pushPath("[" + std::to_string(i) + "]");
    out.push_back(readNode((*roots)[i], nullptr, 0));
    popPath();
  }
  popPath();
  // Done only after all roots are built, so that a reference in the first root can point into the
  // last one.
  for (auto& r : out) roots_.push_back(r.get());
  resolveAll();
  return out;
}

void TreeReader::readDataAsset(const JsonIn& doc, DataAsset& asset) {
  if (!doc.is_object()) fail("expected a JSON object at the top level");
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "type" && it.key() != "fields") fail("unknown field \"" + it.key() + "\"");
  }
  if (doc.contains("fields")) {
    pushPath("fields");
    readFields(doc["fields"], [&](FieldVisitor& v) { asset.visitFields(v); });
    popPath();
  }
  // No root is added for a data asset, so a reference by path finds no target and fails here
  // unless this reader has read a tree before. References to templates were already assigned while
  // the fields were read.
  resolveAll();
}

void TreeReader::readFields(const JsonIn& fields, const std::function<void(FieldVisitor&)>& visit) {
  if (!fields.is_object()) fail("expected an object of fields, found " + jsonKindName(fields));
  // The same strict reader as nested records: unknown fields are errors.
  readVisitable(fields, *this, visit);
}

void TreeReader::applyNodeBasics(const JsonIn& node, SceneObject& o, bool isInstance) {
  // A key that is absent leaves the object as it is, which for an instance means the value cloned
  // from the template. Unknown keys are rejected before anything is changed.
  const auto& keys = isInstance ? INSTANCE_KEYS : NODE_KEYS;
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
      fail("unknown field \"" + it.key() + "\"");
    }
  }
  if (auto n = node.find("name"); n != node.end()) {
    pushPath("name");
    if (!n->is_string()) fail("expected a string, found " + jsonKindName(*n));
    o.setName(n->get<std::string>());
    popPath();
  }
  if (auto a = node.find("active"); a != node.end()) {
    pushPath("active");
    if (!a->is_boolean()) fail("expected a bool, found " + jsonKindName(*a));
    o.setActive(a->get<bool>());
    popPath();
  }
  if (auto t = node.find("tag"); t != node.end()) {
    pushPath("tag");
    if (!t->is_string()) fail("expected a string, found " + jsonKindName(*t));
    o.setTag(t->get<std::string>());
    popPath();
  }
  if (auto l = node.find("layer"); l != node.end()) {
    pushPath("layer");
    if (l->is_string()) {
      // A negative result means that no layer has this name; numbers are taken as they are within
      // 0 to 31.
      const int layer = db_.engine().layerFromName(l->get<std::string>());
      if (layer < 0) fail("unknown layer \"" + l->get<std::string>() + "\"");
      o.setLayer(layer);
    } else if (l->is_number_integer() && l->get<int64_t>() >= 0 && l->get<int64_t>() <= 31) {
      o.setLayer(static_cast<int>(l->get<int64_t>()));
    } else {
      fail("a layer is a name or a number from 0 to 31");
    }
    popPath();
  }
  if (auto t = node.find("transform"); t != node.end()) {
    pushPath("transform");
    readFields(*t, [&](FieldVisitor& v) { o.transform().visitFields(v); });
    o.transform().setLocalPosition(o.transform().localPosition());  // refresh world caches
    popPath();
  }
}

// Builds one node and everything below it. With a parent, the new object is placed under that
// parent and the result is null; without one, the result owns the whole tree, so a throw halfway
// frees what was built.
std::unique_ptr<SceneObject> TreeReader::readNode(const JsonIn& node, SceneObject* parent,
                                                  int depth) {
  // The root has depth 0, so depth 64 is still accepted and 65 fails. This bounds the recursion.
  if (depth > MAX_NESTING) fail("objects nested deeper than " + std::to_string(MAX_NESTING));
  if (!node.is_object()) fail("expected an object node, found " + jsonKindName(node));
  Engine& engine = db_.engine();
  std::unique_ptr<SceneObject> owned;
  SceneObject* o = nullptr;

  if (auto inst = node.find("instance"); inst != node.end()) {
    pushPath("instance");
    if (!inst->is_string()) fail("expected a template path, found " + jsonKindName(*inst));
    SceneObject* proto = nullptr;
    try {
      proto = db_.requireTemplate(inst->get<std::string>());
    } catch (const LoadError& e) {
      // Rethrown through fail so that the message gives the place of the instance in this file as
      // well as the cause in the template.
      fail(std::string("cannot load instance: ") + e.what());
    }
    popPath();
    // A root instance is cloned under a scratch holder and taken out again, so the clone is
    // never part of the active scene while it is built.
    auto holder = engine.createDetached("holder");
    SceneObject* clone = engine.instantiate(*proto, parent ? parent : holder.get());
    // Starts from the template's own name; a "name" key in the node replaces it in applyNodeBasics
    // below.
    clone->setName(proto->name());
    clone->setSourceTemplate(inst->get<std::string>());
    // Must happen before holder goes out of scope, since the clone hangs under it until then.
    if (!parent) owned = engine.detachTree(*clone);
    o = clone;
    applyNodeBasics(node, *o, true);
    if (auto add = node.find("additions"); add != node.end()) {
      // Objects and components that the instance has beyond its template.
      pushPath("additions");
      if (!add->is_array()) fail("expected a list of additions");
      for (size_t i = 0; i < add->size(); ++i) {
        pushPath("[" + std::to_string(i) + "]");
        const JsonIn& a = (*add)[i];
        if (!a.is_object()) fail("expected an addition object");
        for (auto it = a.begin(); it != a.end(); ++it) {
          if (it.keyView() != "path" && it.keyView() != "components" &&
              it.keyView() != "children") {
            fail("unknown field \"" + it.key() + "\"");
          }
        }
        const std::string at = a.value("path", "");
        // An empty or absent path means the root of the instance. Additions are applied in order,
        // so a path may name an object that an earlier addition created.
        SceneObject* target = at.empty() ? o : o->find(at);
        if (!target) fail("no object \"" + at + "\" inside the instance");
        if (auto cs = a.find("components"); cs != a.end()) {
          pushPath("components");
          if (!cs->is_array()) fail("expected a list of components");
          for (size_t k = 0; k < cs->size(); ++k) {
            pushPath("[" + std::to_string(k) + "]");
            readComponent((*cs)[k], *target);
            popPath();
          }
          popPath();
        }
        if (auto ch = a.find("children"); ch != a.end()) {
          pushPath("children");
          if (!ch->is_array()) fail("expected a list of children");
          for (size_t k = 0; k < ch->size(); ++k) {
            pushPath("[" + std::to_string(k) + "]");
            // The result is null because a parent is given; target keeps the new child.
            readNode((*ch)[k], target, depth + 1);
            popPath();
          }
          popPath();
        }
        popPath();
      }
      popPath();
    }
    // Overrides come after additions, so they can also reach objects and components that were just
    // added. They come before the node's own children, which do not exist yet at this point.
    if (auto ov = node.find("overrides"); ov != node.end()) {
      pushPath("overrides");
      if (!ov->is_array()) fail("expected a list of overrides");
      for (size_t i = 0; i < ov->size(); ++i) {
        pushPath("[" + std::to_string(i) + "]");
        applyOverride((*ov)[i], *o);
        popPath();
      }
      popPath();
    }
  } else {
    if (parent) {
      o = engine.createObject("Object", parent);
    } else {
      owned = engine.createDetached("Object");
      o = owned.get();
    }
    applyNodeBasics(node, *o, false);
    if (auto cs = node.find("components"); cs != node.end()) {
      pushPath("components");
      if (!cs->is_array()) fail("expected a list of components");
      for (size_t i = 0; i < cs->size(); ++i) {
        pushPath("[" + std::to_string(i) + "]");
        readComponent((*cs)[i], *o);
        popPath();
      }
      popPath();
    }
  }

  // Shared by both kinds of node: for an instance, these children are put under the clone's root
  // beside those it got from the template.
  if (auto ch = node.find("children"); ch != node.end()) {
    pushPath("children");
    if (!ch->is_array()) fail("expected a list of children");
    for (size_t i = 0; i < ch->size(); ++i) {
      pushPath("[" + std::to_string(i) + "]");
      readNode((*ch)[i], o, depth + 1);
      popPath();
    }
    popPath();
  }
  return owned;
}

void TreeReader::readComponent(const JsonIn& c, SceneObject& o) {
  if (!c.is_object()) fail("expected a component object, found " + jsonKindName(c));
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (it.key() != "type" && it.key() != "fields") fail("unknown field \"" + it.key() + "\"");
  }
  auto t = c.find("type");
  if (t == c.end() || !t->is_string()) fail("a component needs a \"type\" name");
  const std::string type = t->get<std::string>();
  Component* comp = nullptr;
  // An object already has its transform, so the fields go to the existing one instead of a second
  // being added.
  if (type == "Transform") {
    comp = &o.transform();
  } else {
    const TypeInfo* info = TypeRegistry::global().find(type);
    if (!info) fail("unknown component type \"" + type + "\"");
    // A registered type without a create function can serve as a base in type tests but cannot be
    // added to an object.
    if (!info->create) fail("component type \"" + type + "\" is abstract");
    comp = o.addComponent(type);
  }
  // Fields that are absent keep the values the component was created with.
  if (auto f = c.find("fields"); f != c.end()) {
    pushPath("fields");
    readFields(*f, [comp](FieldVisitor& v) { comp->visitFields(v); });
    popPath();
  }
}

// Changes one object inside a cloned instance. The path picks the object, then active, transform
// and component fields are each applied if present; whatever is not named keeps its template
// value.
void TreeReader::applyOverride(const JsonIn& ov, SceneObject& instanceRoot) {
  if (!ov.is_object()) fail("expected an override object");
  for (auto it = ov.begin(); it != ov.end(); ++it) {
    if (it.key() != "path" && it.key() != "component" && it.key() != "fields" &&
        it.key() != "active" && it.key() != "transform") {
      fail("unknown field \"" + it.key() + "\"");
    }
  }
  std::string path = ov.value("path", std::string());
  SceneObject* target = path.empty() ? &instanceRoot : instanceRoot.find(path);
  if (!target) fail("no object \"" + path + "\" inside the instance");
  if (auto a = ov.find("active"); a != ov.end()) {
    if (!a->is_boolean()) fail("\"active\" must be a bool");
    target->setActive(a->get<bool>());
  }
  if (auto t = ov.find("transform"); t != ov.end()) {
    pushPath("transform");
    readFields(*t, [&](FieldVisitor& v) { target->transform().visitFields(v); });
    // The fields were written straight into the transform, so the position is set again to refresh
    // the world caches.
    target->transform().setLocalPosition(target->transform().localPosition());
    popPath();
  }
  if (auto c = ov.find("component"); c != ov.end()) {
    if (!c->is_string()) fail("\"component\" must be a type name");
    Component* comp = nullptr;
    for (const auto& cc : target->components()) {
      // The named type may be a base: the first component whose type is that type or derives from
      // it takes the fields.
      if (TypeRegistry::global().isSubtype(cc->typeName(), c->get<std::string>())) {
        comp = cc.get();
        break;
      }
    }
    if (!comp) fail("no component \"" + c->get<std::string>() + "\" on \"" + path + "\"");
    if (auto f = ov.find("fields"); f != ov.end()) {
      pushPath("fields");
      readFields(*f, [comp](FieldVisitor& v) { comp->visitFields(v); });
      popPath();
    }
  }
}

// Takes either form of reference. A template is loaded and assigned at once, because it does not
// depend on the tree being built; a path is only checked for shape here and waits for resolveAll.
// The assign callback returns false when the object does not suit the field.
void TreeReader::resolveReference(const JsonIn& value, const std::type_info& type,
                                  std::function<bool(Object*)> assign) {
  if (!value.is_object()) fail("expected a reference object, found " + jsonKindName(value));
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it.key() != "path" && it.key() != "type" && it.key() != "template") {
      fail("unknown field \"" + it.key() + "\" in a reference");
    }
  }
  if (value.contains("template")) {
    if (!value["template"].is_string()) fail("\"template\" must be a path");
    SceneObject* proto = nullptr;
    try {
      proto = db_.requireTemplate(value["template"].get<std::string>());
    } catch (const LoadError& e) {
      fail(std::string("cannot load referenced template: ") + e.what());
    }
    // The template's root object is offered first, then its components in order, so a field of a
    // component type gets the first one it accepts.
    if (assign(proto)) return;
    for (const auto& c : proto->components()) {
      if (assign(c.get())) return;
    }
    fail("template \"" + value["template"].get<std::string>() +
         "\" has no root component of the referenced type");
  }
  if (!value.contains("path") || !value["path"].is_string()) {
    fail("a reference needs a \"path\" (or a \"template\")");
  }
  if (value.contains("type") && !value["type"].is_string()) fail("\"type\" must be a type name");
  // Only a pointer to the value is kept, so the JSON document must outlive resolveAll. The
  // location is saved as text because path_ will have moved on by then.
  pending_.push_back({&value, &type, std::move(assign), where()});
}

// Assigns the queued references once the trees are complete. The first one that cannot be resolved
// throws, so those after it stay unassigned.
void TreeReader::resolveAll() {
  // The list is taken out first, so pending_ is empty even if a reference below throws.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) {
    const std::string path = (*p.value)["path"].get<std::string>();
    SceneObject* target = nullptr;
    // With exactly one root, in a scene as well as a template, paths are relative to that root and
    // do not name it; the empty path is the root itself.
    if (roots_.size() == 1 && path.empty()) {
      target = roots_[0];
    } else if (roots_.size() == 1) {
      target = roots_[0]->find(path);
    } else {
      // Scenes: the first segment names a root.
      const std::string first = path.substr(0, path.find('/'));
      for (SceneObject* r : roots_) {
        if (r->name() == first) {
          // For "Player/Arm", first is "Player" with 6 characters, so the search below that root
          // starts at character 7 with "Arm"; "Player" alone gives the root. If several roots
          // share the name, the first one that contains the rest of the path wins.
          target = first.size() == path.size() ? r : r->find(path.substr(first.size() + 1));
          if (target) break;
        }
      }
    }
    // Uses the saved location: fail would report the reader's current path, which is no longer
    // that of the reference.
    auto failHere = [&](const std::string& msg) -> void { throw LoadError(p.where + msg); };
    // A target can be refused for more than its type (an event target without the operation).
    auto assign = [&](Object* o) {
      try {
        return p.assign(o);
      } catch (const std::invalid_argument& e) {
        failHere(e.what());
      }
      // Not reached, as failHere throws, but the compiler cannot tell that from its void return
      // type.
      return false;
    };
    if (!target) failHere("broken reference: no object at \"" + path + "\"");
    if (p.value->contains("type")) {
      const std::string type = (*p.value)["type"].get<std::string>();
      if (!TypeRegistry::global().find(type)) failHere("unknown component type \"" + type + "\"");
      bool ok = false;
      for (const auto& c : target->components()) {
        // Both tests are needed: the component must be of the type named in the file, and the
        // field must accept it. If one is refused, the search goes on with the next.
        if (TypeRegistry::global().isSubtype(c->typeName(), type) && assign(c.get())) {
          ok = true;
          break;
        }
      }
      if (!ok)
        failHere("broken reference: \"" + path + "\" has no " + type + " of the field's type");
      continue;
    }
    // Without a type the object itself is tried before its components, so a field for an object
    // gets the object and a field for a component gets the first that fits.
    if (assign(target)) continue;
    bool ok = false;
    for (const auto& c : target->components()) {
      if (assign(c.get())) {
        ok = true;
        break;
      }
    }
    if (!ok) failHere("broken reference: \"" + path + "\" has no component of the field's type");
  }
}

std::shared_ptr<Asset> TreeReader::loadAsset(const std::string& path, const std::type_info& type) {
  try {
    return db_.requireAsset(path, type);
  } catch (const LoadError& e) {
    fail(std::string("cannot load asset: ") + e.what());
  }
  // Never reached because fail does not return.
  return nullptr;
}

}  // namespace platform
