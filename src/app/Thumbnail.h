#pragma once
// `marionette author thumbnail`: each level's finished goal pose, rendered offscreen into the
// picture its LevelThumbnail shows on the gameplay HUD.

#include <string>
#include <vector>

#include "app/GameHost.h"

namespace app {

// Where the picture of a level file goes, relative to the assets folder.
std::string thumbnailPathFor(const std::string& levelFile);
// LEVEL_FILE... (relative to the assets folder) or "--all" for every level template.
int runThumbnailCommand(const std::vector<std::string>& files, const std::string& assetDir);

}  // namespace app
