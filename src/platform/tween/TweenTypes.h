#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Reflect.h"

namespace platform {

// How a looping tween starts its next loop: from its start again (Restart), played backwards
// (Yoyo), or continuing from where the last loop ended (Incremental).
enum class LoopType { Restart, Yoyo, Incremental };

// Which frame phase advances a tween: Normal after update(), Late after lateUpdate(), Fixed in
// each physics step; Manual ones only through TweenManager::update(UpdateType::Manual, ...).
enum class UpdateType { Normal, Late, Fixed, Manual };

std::string_view toName(LoopType type);
std::optional<LoopType> loopTypeFromName(std::string_view name);
std::string_view toName(UpdateType type);
std::optional<UpdateType> updateTypeFromName(std::string_view name);

}  // namespace platform

MARIONETTE_ENUM(platform::LoopType, "Restart", "Yoyo", "Incremental");
MARIONETTE_ENUM(platform::UpdateType, "Normal", "Late", "Fixed", "Manual");
