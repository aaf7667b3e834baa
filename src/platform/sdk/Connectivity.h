#pragma once
// Whether the device can reach the internet. On the desktop that means a network interface with
// a default route; nothing is sent. The stand-in configuration and --offline can force it.

#include <string>

namespace platform {

class Connectivity {
 public:
  enum class Mode { Auto, Online, Offline };

  explicit Connectivity(Mode mode = Mode::Auto) : mode_(mode) {}

  Mode mode() const { return mode_; }
  void setMode(Mode mode) { mode_ = mode; }

  bool isInternetReachable() const;

  // Route tables as the kernel lists them (/proc/net/route and /proc/net/ipv6_route): true
  // when one names a default route through an interface that is up.
  static bool hasDefaultRoute(const std::string& ipv4Table, const std::string& ipv6Table);
  // Where the tables are read from (tests point these at fixtures).
  std::string ipv4RouteFile = "/proc/net/route";
  std::string ipv6RouteFile = "/proc/net/ipv6_route";

 private:
  Mode mode_;
};

}  // namespace platform
