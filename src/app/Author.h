#pragma once

#include <string>
#include <vector>

#include "app/GameHost.h"

namespace app {

// `marionette author ...`: asset checks and generators. Returns the process exit status.
int runAuthor(const std::vector<std::string>& args, const std::string& assetDir);

// Every error of every asset file under the given paths (files or folders, relative to the
// assets folder or absolute inside it).
std::vector<std::string> validateAssets(platform::AssetDatabase& db,
                                        const std::vector<std::string>& paths);

}  // namespace app
