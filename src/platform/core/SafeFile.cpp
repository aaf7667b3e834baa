/*
 * Reads regular files whole under a size limit, and tests whether a path lies within a folder. The
 * two functions are independent and share no state; both report failure through their result.
 */
#include "platform/core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace platform {

std::optional<std::string> readRegularFile(const std::string& path, std::string* error,
                                           size_t maxBytes) {
  auto failWith = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  // O_NONBLOCK so that opening a FIFO returns at once; the type check below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failWith("cannot open file");
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Type and size come from the open descriptor, not the path, so they describe the very file that
  // is read below.
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failWith("cannot open file");
  if (!S_ISREG(st.st_mode)) {
    return failWith(S_ISDIR(st.st_mode) ? "is a directory, not a file" : "not a regular file");
  }
  if (uint64_t(st.st_size) > maxBytes) {
    return failWith("file of " + std::to_string(st.st_size) +
                    " bytes is larger than the limit of " + std::to_string(maxBytes));
  }
  std::string out(size_t(st.st_size), '\0');
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  // If the file shrank after fstat, say from 100 bytes to 60, this drops the 40 unused zero bytes.
  out.resize(got);
  return out;
}

bool resolvesInside(const std::string& root, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path r = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec) return false;
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  auto ri = r.begin(), pi = p.begin();
  // Comparing whole components keeps /data2 out of /data, which a plain string prefix test would
  // let in. A path equal to the root counts as inside.
  for (; ri != r.end(); ++ri, ++pi) {
    if (ri->empty() && std::next(ri) == r.end()) break;  // trailing separator
    if (pi == p.end() || *ri != *pi) return false;
  }
  return true;
}

}  // namespace platform
