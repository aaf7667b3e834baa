// Every component type and data-asset type that a shipped asset names, and every one that a
// library's sources mark with MARIONETTE_REGISTER_COMPONENT / _DATA_ASSET, is known to the game's
// registries. A registration that went missing (a line left out of a library's
// RegisterTypes.cpp, a library dropped from the link) would otherwise show only when a player
// reaches the scene that names the type.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "platform/assets/DataAsset.h"
#include "platform/core/TypeRegistry.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Named {
  std::set<std::string> components;
  std::set<std::string> dataAssets;
};

void collectComponents(const json& v, bool inComponentList, const std::string& file, Named& out) {
  if (v.is_object()) {
    if (inComponentList && v.contains("type") && v["type"].is_string()) {
      out.components.insert(v["type"].get<std::string>() + " (" + file + ")");
    }
    for (const auto& [key, child] : v.items())
      collectComponents(child, key == "components", file, out);
  } else if (v.is_array()) {
    for (const auto& child : v) collectComponents(child, inComponentList, file, out);
  }
}

Named namedInAssets() {
  Named named;
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(MARIONETTE_SOURCE_DIR) / "assets")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const json doc = json::parse(in);
    const std::string file = fs::relative(entry.path(), MARIONETTE_SOURCE_DIR).string();
    collectComponents(doc, false, file, named);
    // A document with a type of its own and no scene format is a data asset.
    if (doc.is_object() && doc.contains("type") && doc["type"].is_string() &&
        !doc.contains("format")) {
      named.dataAssets.insert(doc["type"].get<std::string>() + " (" + file + ")");
    }
  }
  return named;
}

std::string typeOf(const std::string& entry) { return entry.substr(0, entry.find(' ')); }

TEST(AssetTypes, EveryTypeNamedInTheShippedAssetsIsRegistered) {
  const Named named = namedInAssets();
  ASSERT_GT(named.components.size(), 40u) << "the asset walk found too little to mean anything";
  for (const std::string& c : named.components) {
    const platform::TypeInfo* info = platform::TypeRegistry::global().find(typeOf(c));
    EXPECT_TRUE(info && info->create) << "component type not registered: " << c;
  }
  for (const std::string& d : named.dataAssets) {
    EXPECT_TRUE(platform::DataAssetRegistry::global().create(typeOf(d)))
        << "data asset type not registered: " << d;
  }
}

// The sources' registration lines name classes; the registered name is the class name.
TEST(AssetTypes, EveryTypeMarkedInTheLibrarySourcesIsRegistered) {
  const std::regex line(R"(MARIONETTE_REGISTER_(COMPONENT|DATA_ASSET)\(\s*([\w:]+)\s*\))");
  int marked = 0;
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(MARIONETTE_SOURCE_DIR) / "src")) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string file = fs::relative(entry.path(), MARIONETTE_SOURCE_DIR).string();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it) {
      std::string name = (*it)[2];
      if (const auto colon = name.rfind(':'); colon != std::string::npos)
        name = name.substr(colon + 1);
      ++marked;
      if ((*it)[1] == "COMPONENT") {
        EXPECT_TRUE(platform::TypeRegistry::global().find(name))
            << name << " (" << file
            << ") is not registered: add it to RegisterTypes.cpp in its folder";
      } else {
        EXPECT_TRUE(platform::DataAssetRegistry::global().create(name))
            << name << " (" << file
            << ") is not registered: add it to RegisterTypes.cpp in its folder";
      }
    }
  }
  EXPECT_GT(marked, 100);
}

}  // namespace
