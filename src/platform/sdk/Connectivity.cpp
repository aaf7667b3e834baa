/*
 * Decides whether the internet counts as reachable. A forced mode answers at once; otherwise both
 * kernel route tables are read afresh and searched for a default route, with either table being
 * enough.
 */
#include "platform/sdk/Connectivity.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  // A file that cannot be opened reads as an empty table, which holds no route, so a system
  // without IPv6 simply relies on its IPv4 table.
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

constexpr unsigned long RTF_UP = 0x1;

}  // namespace

bool Connectivity::hasDefaultRoute(const std::string& ipv4Table, const std::string& ipv6Table) {
  // Iface Destination Gateway Flags ...: destination 00000000 is the default route.
  std::istringstream v4(ipv4Table);
  std::string line;
  std::getline(v4, line);  // column titles
  while (std::getline(v4, line)) {
    std::istringstream cols(line);
    std::string iface, destination, gateway, flags;
    if (!(cols >> iface >> destination >> gateway >> flags)) continue;
    if (iface == "lo" || destination != "00000000") continue;
    // Flags are hexadecimal text: 0003 parses to 3, and 3 & 1 is non-zero, so that route is up.
    if (std::strtoul(flags.c_str(), nullptr, 16) & RTF_UP) return true;
  }
  // destination prefix-length source prefix-length next-hop metric refcount use flags iface
  std::istringstream v6(ipv6Table);
  while (std::getline(v6, line)) {
    std::istringstream cols(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use, flags, iface;
    if (!(cols >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refs >>
          use >> flags >> iface)) {
      continue;
    }
    // Both tests are needed: an all-zero destination is the default route only with prefix length
    // 00, since a longer prefix covers a narrower range.
    if (iface == "lo" || prefix != "00" || destination != std::string(32, '0')) continue;
    // Unreachable placeholders have no usable next hop.
    if (nextHop == std::string(32, '0')) continue;
    if (std::strtoul(flags.c_str(), nullptr, 16) & RTF_UP) return true;
  }
  return false;
}

bool Connectivity::isInternetReachable() const {
  switch (mode_) {
    case Mode::Online:
      return true;
    case Mode::Offline:
      return false;
    case Mode::Auto:
      break;
  }
  return hasDefaultRoute(readAll(ipv4RouteFile), readAll(ipv6RouteFile));
}

}  // namespace platform
