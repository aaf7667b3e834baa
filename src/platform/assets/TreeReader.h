#pragma once
// Builds scene-object trees from template and scene JSON. Internal to the asset layer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"

namespace platform {

inline constexpr int MAX_NESTING = 64;

class TreeReader : public ReadContext {
 public:
  TreeReader(AssetDatabase& db, std::string file) : db_(db), file_(std::move(file)) {}

  [[noreturn]] void fail(const std::string& message) override;
  void pushPath(const std::string& segment) override { path_.push_back(segment); }
  void popPath() override { path_.pop_back(); }
  void resolveReference(const JsonIn& value, const std::type_info& type,
                        std::function<bool(Object*)> assign) override;
  std::shared_ptr<Asset> loadAsset(const std::string& path, const std::type_info& type) override;

  // A template file: {"format": "marionette-template", "version": 1, "root": NODE}.
  std::unique_ptr<SceneObject> readTemplate(const JsonIn& doc);
  // A scene file: {"format": "marionette-scene", "version": 1, "roots": [NODE...]}.
  std::vector<std::unique_ptr<SceneObject>> readScene(const JsonIn& doc);
  // Fields of a data asset file.
  void readDataAsset(const JsonIn& doc, DataAsset& asset);
  void readFields(const JsonIn& fields, const std::function<void(FieldVisitor&)>& visit);

  // Parses text into JSON, rejecting nesting beyond the limit before the parser sees it.
  static JsonDocument parse(const std::string& text, const std::string& file);

 private:
  struct Pending {
    const JsonIn* value;
    const std::type_info* type;
    std::function<bool(Object*)> assign;
    std::string where;
  };
  std::unique_ptr<SceneObject> readNode(const JsonIn& node, SceneObject* parent, int depth);
  void readComponent(const JsonIn& c, SceneObject& o);
  void applyNodeBasics(const JsonIn& node, SceneObject& o, bool isInstance);
  void applyOverride(const JsonIn& ov, SceneObject& instanceRoot);
  void resolveAll();
  std::string where() const;
  void checkHeader(const JsonIn& doc, const char* format);

  AssetDatabase& db_;
  std::string file_;
  std::vector<std::string> path_;
  std::vector<Pending> pending_;
  std::vector<SceneObject*> roots_;
};

}  // namespace platform
