#pragma once
// For the code that writes files: a JsonOut tree as the JSON library's value, whose dump() is the
// text the game's files use (members sorted by name, numbers as the library prints them).

#include <nlohmann/json.hpp>

#include "platform/core/JsonOut.h"

namespace platform {

nlohmann::json toJsonText(const JsonOut& value);

}  // namespace platform
