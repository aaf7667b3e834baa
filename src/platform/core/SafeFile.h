#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Largest data file the game reads whole (templates, clips, replays, models).
inline constexpr size_t kMaxDataFileBytes = size_t(256) << 20;

// Reads a whole file, but only a regular one of at most maxBytes: a device such as /dev/zero
// would never end and a FIFO would block in open. On failure returns nothing and says why in
// `error` ("not a regular file", "larger than ...", "cannot open").
std::optional<std::string> readRegularFile(const std::string& path, std::string* error,
                                           size_t maxBytes = kMaxDataFileBytes);

// True when `path`, with every symlink and ".." resolved, lies inside the folder `root`.
bool resolvesInside(const std::string& root, const std::string& path);

}  // namespace platform
