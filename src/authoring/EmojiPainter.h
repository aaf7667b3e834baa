#pragma once
// Draws the speech bubbles' emoji pictures: simple faces and symbols built from circles,
// strokes and hearts, smoothed by sampling each pixel sixteen times.

#include <string>
#include <vector>

#include "platform/render/ImageData.h"

namespace authoring {

// The names, in the order of the bubbles' emoji list.
const std::vector<std::string>& emojiNames();
// A square RGBA picture of the named emoji, transparent around it; an empty image for a name not
// in the list.
platform::ImageData paintEmoji(const std::string& name, int size);

}  // namespace authoring
