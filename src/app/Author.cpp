/*
 * Carries out the asset authoring commands and turns each result into an exit status: 0 for
 * success, 1 when the work fails and 2 when the command line cannot be understood. runAuthor
 * chooses by the first argument; apart from thumbnails, the commands share one GameHost and its
 * asset database. Those that edit a template here load it, change it in memory and save it last,
 * so an earlier error leaves the file untouched. Validation first gathers file names, then checks
 * them in sorted order.
 */
#include "app/Author.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Thumbnail.h"
#include "audio/SoundSynth.h"
#include "authoring/CharacterGenerator.h"
#include "authoring/EmojiPainter.h"
#include "authoring/PoseAuthoring.h"
#include "game/Generator.h"
#include "platform/anim/SkinnedMeshRenderer.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Writes the game's sound set: effects as WAV, the (stereo) music as Ogg Vorbis when oggenc is
// installed (the game reads either; only this step needs the encoder).
int makeSounds(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The shell's lookup succeeds only if the encoder is on the path. It is asked once, before the
  // loop; without it, stereo sounds stay as WAV.
  const bool haveOggenc = std::system("command -v oggenc > /dev/null 2>&1") == 0;
  for (const game::SynthSound& s : game::SoundSynth::makeAll()) {
    const std::string wav = (fs::path(dir) / (s.name + ".wav")).string();
    if (!game::SoundSynth::writeWav(s, wav)) {
      std::fprintf(stderr, "make-sounds: cannot write %s\n", wav.c_str());
      return 1;
    }
    if (s.channels == 2 && haveOggenc) {
      const std::string ogg = (fs::path(dir) / (s.name + ".ogg")).string();
      const std::string command = "oggenc --quiet -q 5 -o '" + ogg + "' '" + wav + "'";
      if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "make-sounds: oggenc failed for %s\n", wav.c_str());
        return 1;
      }
      // The WAV goes only after the encoder has succeeded, so a failed run still leaves the source
      // sound on disk.
      fs::remove(wav, ec);
      std::printf("wrote %s\n", ogg.c_str());
    } else {
      std::printf("wrote %s\n", wav.c_str());
    }
  }
  return 0;
}

// The comparison is case-sensitive and looks at the last extension only: "a.json" matches,
// "a.JSON" and "a.json.bak" do not.
bool isAssetFile(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".json" || ext == ".glb" || ext == ".gltf";
}

// Both paths are made canonical first, so links and ".." are resolved before they are compared.
// With root /g/assets, /g/assets/scenes/a.json becomes "scenes/a.json" and /g/b.json becomes
// "../b.json", a prefix that validateAssets relies on to spot outsiders.
std::string relativeTo(const fs::path& file, const fs::path& root) {
  std::error_code ec;
  const fs::path rel =
      fs::relative(fs::weakly_canonical(file, ec), fs::weakly_canonical(root, ec), ec);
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
    // A path that exists from the working directory wins; only otherwise is it looked up under the
    // assets folder.
    if (!fs::exists(full, ec)) full = root / p;
    if (fs::is_directory(full, ec)) {
      // A folder named like an asset file was meant as the file; an empty walk proves nothing.
      if (isAssetFile(full)) {
        errors.push_back(p + ": is a folder, not an asset file");
        continue;
      }
      // Remembers the count so that this folder is judged alone: if earlier paths gave 5 files and
      // there are still 5 after the walk, this one held none.
      const size_t before = files.size();
      for (auto it = fs::recursive_directory_iterator(full, ec);
           it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && isAssetFile(it->path()))
          files.push_back(relativeTo(it->path(), root));
      }
      if (files.size() == before) errors.push_back(p + ": the folder holds no asset files");
    } else if (fs::is_regular_file(full, ec)) {
      files.push_back(relativeTo(full, root));
    } else {
      errors.push_back(p + ": no such file or folder");
    }
  }
  // Directory walks come in no specified order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (f.rfind("..", 0) == 0) {
      errors.push_back(f + ": not inside the assets folder " + root.string());
      continue;
    }
    for (auto& e : db.validate(f)) errors.push_back(std::move(e));
  }
  return errors;
}

int runAuthor(const std::vector<std::string>& args, const std::string& assetDir) {
  // The caller must pass at least the command name, as this is read unchecked.
  const std::string& cmd = args[0];
  // Renders with its own offscreen hosts, one per level.
  if (cmd == "thumbnail") return runThumbnailCommand({args.begin() + 1, args.end()}, assetDir);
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
      // Loading gives only a null pointer, so the file is validated again to get messages worth
      // printing.
      for (const auto& e : host.assets().validate(args[1])) std::fprintf(stderr, "%s\n", e.c_str());
      return 1;
    }
    platform::SceneObject* target = args[2].empty() || args[2] == "." ? root : root->find(args[2]);
    // A missing object also ends up as a null generator, so one message covers both cases.
    game::Generator* gen = target ? target->getComponent<game::Generator>() : nullptr;
    if (!gen) {
      std::fprintf(stderr, "%s: no object \"%s\" with a generator\n", args[1].c_str(),
                   args[2].c_str());
      return 1;
    }
    // A generator reports a failed run as a logged error; the file is then left as it was.
    std::vector<std::string> failures;
    // The listener writes to a local vector by reference, so it must be unsubscribed before this
    // block ends.
    const int listener = host.engine().logger().subscribe(
        [&failures](const std::string& message, const std::string&, platform::LogType type) {
          if (type == platform::LogType::Error || type == platform::LogType::Exception)
            failures.push_back(message);
        });
    // "clear" empties the generator's output in every case; "generate" does so first only when the
    // generator asks for it.
    if (cmd == "clear" || gen->clearOnGenerate) gen->clearGenerated();
    if (cmd == "generate") gen->generate();
    host.engine().logger().unsubscribe(listener);
    if (!failures.empty()) {
      for (const auto& f : failures) std::fprintf(stderr, "%s\n", f.c_str());
      std::fprintf(stderr, "%s: not written\n", args[1].c_str());
      return 1;
    }
    // Saves from the root, not the target, because the file holds the whole template.
    if (!host.assets().saveTemplate(*root, args[1])) {
      std::fprintf(stderr, "%s: could not be written\n", args[1].c_str());
      return 1;
    }
    std::printf("%s: %s written\n", args[1].c_str(),
                cmd == "generate" ? "generated and" : "cleared and");
    return 0;
  }
  if (cmd == "set-weights") {
    // A goal face without code: the weights a character wears in a level template are what its
    // guide lines ask the player to find.
    if (args.size() < 4) {
      std::fprintf(stderr,
                   "usage: marionette author set-weights FILE OBJECT_PATH SHAPE=WEIGHT...\n");
      return 2;
    }
    platform::SceneObject* root = host.assets().loadTemplate(args[1]);
    if (!root) {
      for (const auto& e : host.assets().validate(args[1])) std::fprintf(stderr, "%s\n", e.c_str());
      return 1;
    }
    platform::SceneObject* target = args[2] == "." ? root : root->find(args[2]);
    auto* smr =
        target ? target->getComponentInChildren<platform::SkinnedMeshRenderer>(true) : nullptr;
    if (!smr) {
      std::fprintf(stderr, "%s: no object \"%s\" with a skinned mesh\n", args[1].c_str(),
                   args[2].c_str());
      return 1;
    }
    // Weights are collected first and applied after every argument has parsed, so a bad later pair
    // changes nothing. A shape given twice is written twice, in order, and counts as two.
    std::vector<std::pair<int, float>> writes;
    for (size_t i = 3; i < args.size(); ++i) {
      const auto eq = args[i].find('=');
      // "Smile=40" splits into "Smile" and "40". Without "=", the whole argument becomes the name
      // and the weight text stays empty, which is refused below.
      const std::string name = args[i].substr(0, eq);
      int index = -1;
      for (int k = 0; k < smr->blendShapeCount(); ++k) {
        if (smr->getBlendShapeName(k) == name) index = k;
      }
      if (index < 0) {
        std::string known;
        for (int k = 0; k < smr->blendShapeCount(); ++k)
          known += (k ? ", " : "") + smr->getBlendShapeName(k);
        std::fprintf(stderr, "%s: %s has no blend shape \"%s\" (it has: %s)\n", args[1].c_str(),
                     smr->sceneObject().name().c_str(), name.c_str(), known.c_str());
        return 1;
      }
      char* end = nullptr;
      const std::string text = eq == std::string::npos ? "" : args[i].substr(eq + 1);
      const float w = std::strtof(text.c_str(), &end);
      // strtof stops at the first character it cannot use, so "40x" leaves end on "x" and fails.
      // Empty text needs its own test because end then already points at the terminator; "inf" and
      // "nan" parse but are not finite.
      if (text.empty() || *end != '\0' || !std::isfinite(w)) {
        std::fprintf(stderr, "%s: \"%s\" is not SHAPE=WEIGHT with a weight from 0 to 100\n",
                     args[1].c_str(), args[i].c_str());
        return 2;
      }
      writes.emplace_back(index, w);
    }
    for (auto [index, w] : writes) smr->setBlendShapeWeight(index, w);
    if (!host.assets().saveTemplate(*root, args[1])) {
      std::fprintf(stderr, "%s: could not be written\n", args[1].c_str());
      return 1;
    }
    std::printf("%s: %zu weight%s set on %s and written\n", args[1].c_str(), writes.size(),
                writes.size() == 1 ? "" : "s", smr->sceneObject().name().c_str());
    return 0;
  }
  if (cmd == "save-pose") {
    auto a = game::parseSavePoseArguments({args.begin() + 1, args.end()});
    // No options means the arguments did not parse, and the error text says why.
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
      // The list is returned once writing is done, so nothing is reported as written if an
      // exception cuts it short.
      for (const auto& f : platform::writeBundledCharacters(assetDir))
        std::printf("wrote %s\n", f.c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "make-character failed: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (cmd == "make-emoji") {
    // The speech bubbles' emoji pictures, one file per emoji of the bubbles' list.
    const fs::path dir = fs::path(assetDir) / "sprites/emoji";
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const std::string& name : authoring::emojiNames()) {
      const std::string file = (dir / (name + ".png")).string();
      // The first failure ends the command; pictures saved before it remain.
      if (!platform::savePng(authoring::paintEmoji(name, 128), file)) {
        std::fprintf(stderr, "make-emoji: cannot write %s\n", file.c_str());
        return 1;
      }
      std::printf("wrote %s\n", file.c_str());
    }
    return 0;
  }
  if (cmd == "make-sounds")
    return makeSounds(args.size() > 1 ? args[1] : (fs::path(assetDir) / "sounds").string());
  std::fprintf(stderr, "unknown author command \"%s\"\n", cmd.c_str());
  return 2;
}

}  // namespace app
