#include "app/Author.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game/Generator.h"
#include "authoring/PoseAuthoring.h"
#include "authoring/CharacterGenerator.h"

namespace app {

namespace fs = std::filesystem;

namespace {

bool isAssetFile(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".json" || ext == ".glb" || ext == ".gltf";
}

std::string relativeTo(const fs::path& file, const fs::path& root) {
  std::error_code ec;
  const fs::path rel = fs::relative(fs::weakly_canonical(file, ec), fs::weakly_canonical(root, ec), ec);
  return ec ? file.string() : rel.generic_string();
}

}  // namespace

std::vector<std::string> validateAssets(platform::AssetDatabase& db,
                                        const std::vector<std::string>& paths) {
  std::vector<std::string> errors;
  const fs::path root = db.root();
  std::vector<std::string> files;
  for (const auto& p : paths) {
    fs::path full = fs::path(p).is_absolute() ? fs::path(p) : fs::path(p);
    std::error_code ec;
    if (!fs::exists(full, ec)) full = root / p;
    if (fs::is_directory(full, ec)) {
      for (auto it = fs::recursive_directory_iterator(full, ec); it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        if (it->is_regular_file() && isAssetFile(it->path())) files.push_back(relativeTo(it->path(), root));
      }
    } else if (fs::is_regular_file(full, ec)) {
      files.push_back(relativeTo(full, root));
    } else {
      errors.push_back(p + ": no such file or folder");
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    if (f.rfind("..", 0) == 0) {
      errors.push_back(f + ": not inside the assets folder " + root.string());
      continue;
    }
    for (auto& e : db.validate(f)) errors.push_back(std::move(e));
  }
  return errors;
}

int runAuthor(const std::vector<std::string>& args, const std::string& assetDir) {
  const std::string& cmd = args[0];
  HostConfig hc;
  hc.assetDir = assetDir;
  hc.consoleLog = false;
  GameHost host(hc);
  if (cmd == "validate") {
    std::vector<std::string> paths(args.begin() + 1, args.end());
    if (paths.empty()) paths.push_back(assetDir);
    const auto errors = validateAssets(host.assets(), paths);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (errors.empty()) {
      std::printf("all assets valid\n");
      return 0;
    }
    std::fprintf(stderr, "%zu error%s\n", errors.size(), errors.size() == 1 ? "" : "s");
    return 1;
  }
  if (cmd == "generate" || cmd == "clear") {
    if (args.size() != 3) {
      std::fprintf(stderr, "usage: marionette author %s FILE OBJECT_PATH\n", cmd.c_str());
      return 2;
    }
    platform::SceneObject* root = host.assets().loadTemplate(args[1]);
    if (!root) {
      for (const auto& e : host.assets().validate(args[1])) std::fprintf(stderr, "%s\n", e.c_str());
      return 1;
    }
    platform::SceneObject* target = args[2].empty() || args[2] == "." ? root : root->find(args[2]);
    game::Generator* gen = target ? target->getComponent<game::Generator>() : nullptr;
    if (!gen) {
      std::fprintf(stderr, "%s: no object \"%s\" with a generator\n", args[1].c_str(), args[2].c_str());
      return 1;
    }
    if (cmd == "clear" || gen->clearOnGenerate) gen->clearGenerated();
    if (cmd == "generate") gen->generate();
    if (!host.assets().saveTemplate(*root, args[1])) {
      std::fprintf(stderr, "%s: could not be written\n", args[1].c_str());
      return 1;
    }
    std::printf("%s: %s written\n", args[1].c_str(), cmd == "generate" ? "generated and" : "cleared and");
    return 0;
  }
  if (cmd == "save-pose") {
    auto a = game::parseSavePoseArguments({args.begin() + 1, args.end()});
    if (!a.options) {
      std::fprintf(stderr, "%s\n%s\n", a.error.c_str(), game::SAVE_POSE_USAGE);
      return 2;
    }
    const auto r = game::savePose(host.assets(), *a.options);
    std::fprintf(r.ok ? stdout : stderr, "%s\n", r.message.c_str());
    return r.ok ? 0 : 1;
  }
  if (cmd == "make-character") {
    try {
      for (const auto& f : platform::writeBundledCharacters(assetDir)) std::printf("wrote %s\n", f.c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "make-character failed: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "unknown author command \"%s\"\n", cmd.c_str());
  return 2;
}

}  // namespace app
